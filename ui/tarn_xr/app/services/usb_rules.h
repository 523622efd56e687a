#pragma once

// The USB device rules that let the signed-in user open the glasses: ours, shipped as
// "<program folder>/lib/udev/70-tarnxr-drivers.rules", count as installed when the file of that
// name udev reads (the rules folder's, else the runtime's, else the packages') is the same file.
// Installing copies it into the rules folder (made when missing) through the privilege prompt
// (pkexec) and reloads the rules; without the prompt tool, or when it refuses, the user is given
// the command.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarn::app {

class UsbRules : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kFileName = "70-tarnxr-drivers.rules";
  static constexpr const char* kSystemFolder = "/etc/udev/rules.d";
  // Where udev also reads rules, after the system's folder, in its order.
  static QStringList package_folders() {
    return {QStringLiteral("/run/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d")};
  }

  enum class Outcome { installed, manual };

  // `rules_folder`: the system's rules folder when empty.
  explicit UsbRules(QString program_folder, QString rules_folder = {},
                    QStringList later_folders = package_folders(), QObject* parent = nullptr);

  QString ours() const;
  QString target() const;
  // The first of the rules folder and the later folders that holds a file of our name holds one
  // equal to ours.
  bool installed() const;
  // What the user runs as root when the prompt is not there: install, reload, trigger.
  QString manual_command() const;
  // Runs the prompt; `done` gets `installed` when it copied the rules and reloaded them.
  void install(std::function<void(Outcome)> done);

 private:
  QString program_folder_;
  QString rules_folder_;
  QStringList later_folders_;
};

}  // namespace tarn::app
