#pragma once

// The scene set-up's marks that the menu reads: the start-up screen and the immersive assets.

#include <string>

namespace orvale::data {

struct LoadingScreen {};

// An immersive asset of the start-up record.
struct SceneComponent {
  std::string name;  // the asset's, under which its transform is stored
};

}  // namespace orvale::data
