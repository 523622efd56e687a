#pragma once

// The USB device rules that let the signed-in user open the glasses: ours, shipped as
// "<program folder>/lib/udev/70-tarnxr-drivers.rules", count as installed when the rules folder
// holds the same file. Installing copies it there through the privilege prompt (pkexec) and
// reloads the rules; without the prompt tool, or when it refuses, the user is given the command.

#include <QObject>
#include <QString>

#include <functional>

namespace tarn::app {

class UsbRules : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kFileName = "70-tarnxr-drivers.rules";
  static constexpr const char* kSystemFolder = "/etc/udev/rules.d";

  enum class Outcome { installed, manual };

  // `rules_folder`: the system's rules folder when empty.
  explicit UsbRules(QString program_folder, QString rules_folder = {}, QObject* parent = nullptr);

  QString ours() const;
  QString target() const;
  // The rules folder holds a file equal to ours.
  bool installed() const;
  // What the user runs as root when the prompt is not there: copy, reload, trigger.
  QString manual_command() const;
  // Runs the prompt; `done` gets `installed` when it copied the rules and reloaded them.
  void install(std::function<void(Outcome)> done);

 private:
  QString program_folder_;
  QString rules_folder_;
};

}  // namespace tarn::app
