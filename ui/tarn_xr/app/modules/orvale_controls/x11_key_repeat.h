#pragma once

// While it lives, X tells this application of a held key's repeats as presses alone, without a
// release before each (XKB's detectable auto-repeat). Otherwise a repeat comes as a release and a
// press with one time stamp, and Qt marks it a repeat only when the press has already been read
// when the release is handled: on a busy machine it is not, and the key seems to go up and down.

#include <memory>

namespace tarn::app {

class DetectableKeyRepeat {
 public:
  DetectableKeyRepeat();
  ~DetectableKeyRepeat();
  DetectableKeyRepeat(const DetectableKeyRepeat&) = delete;
  DetectableKeyRepeat& operator=(const DetectableKeyRepeat&) = delete;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;  // none without X or XKB, or when it was on already
};

}  // namespace tarn::app
