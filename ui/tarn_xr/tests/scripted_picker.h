#pragma once

// A file picker whose dialogs answer what the test put in `answer`; what was asked is kept.

#include <QStringList>

#include <optional>

#include "app/modules/manage_environment/asset_picker.h"

namespace tarn::app {

struct ScriptedPicker : AssetPicker {
  void open_file(const QStringList& extensions, Picked then) override {
    asked << "file:" + extensions.join(',');
    then(answer);
  }
  void open_folder(Picked then) override {
    asked << "folder";
    then(answer);
  }
  void save_file(const QString& title, const QString& suggested_name, Picked then) override {
    asked << "save:" + title + ":" + suggested_name;
    then(answer);
  }
  std::optional<QString> answer;
  QStringList asked;
};

}  // namespace tarn::app
