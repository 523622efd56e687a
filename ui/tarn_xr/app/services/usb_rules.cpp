/*
 * Checks whether the program's udev rules are in force by comparing file contents, and installs
 * them with root rights through pkexec. The check, the installer and the command shown to the user
 * take their paths from the same two methods, so they agree on source and target. Installing does
 * not block: the answer comes through the callback once the process ends, or before the call
 * returns when pkexec is not found.
 */
#include "app/services/usb_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "tarn_common/log.h"

namespace tarn::app {

namespace {

// A file that cannot be opened gives the same empty array as an empty one.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One shell word: single quotes, an embedded quote closed, escaped and reopened.
QString shell_quoted(QString word) {
  // The word it's becomes 'it'\''s'.
  return u'\'' + word.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// The paths reach the script as its arguments, never as part of its text.
const QString kInstallScript = QStringLiteral(
    "install -D -m 0644 -- \"$1\" \"$2\" && udevadm control --reload-rules && udevadm trigger");

}  // namespace

UsbRules::UsbRules(QString program_folder, QString rules_folder, QStringList later_folders,
                   QObject* parent)
    : QObject(parent),
      program_folder_(std::move(program_folder)),
      rules_folder_(rules_folder.isEmpty() ? QString::fromLatin1(kSystemFolder)
                                           : std::move(rules_folder)),
      later_folders_(std::move(later_folders)) {}

QString UsbRules::ours() const {
  return program_folder_ + QStringLiteral("/lib/udev/") + QString::fromLatin1(kFileName);
}

QString UsbRules::target() const {
  return rules_folder_ + u'/' + QString::fromLatin1(kFileName);
}

bool UsbRules::installed() const {
  const QByteArray wanted = contents(ours());
  // Without this test an unreadable shipped file would equal an empty or unreadable one in a rules
  // folder and count as installed.
  if (wanted.isEmpty()) return false;
  for (const QString& folder : QStringList{rules_folder_} + later_folders_) {
    const QString file = folder + u'/' + QString::fromLatin1(kFileName);
    // The first folder holding the name decides, even when its content differs, because udev lets
    // a file in an earlier folder hide those of the same name in later ones. An outdated copy in
    // the rules folder thus gives false although a package folder holds the right one.
    if (QFileInfo::exists(file)) return contents(file) == wanted;
  }
  return false;
}

QString UsbRules::manual_command() const {
  // Both paths go into one arg() call, which fills the places in a single pass, so a "%2" inside
  // the first path stays as it is.
  return QStringLiteral(
             "sudo install -D -m 0644 %1 %2 && sudo udevadm control --reload-rules && sudo udevadm "
             "trigger")
      .arg(shell_quoted(ours()), shell_quoted(target()));
}

void UsbRules::install(std::function<void(Outcome)> done) {
  const QString prompt = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
  if (prompt.isEmpty()) {
    log::info(QStringLiteral("pkexec not found, showing the udev command"));
    return done(Outcome::manual);
  }
  auto* process = new QProcess(this);
  // Error output is merged in so that the failure message below includes it.
  process->setProcessChannelMode(QProcess::MergedChannels);
  connect(process, &QProcess::finished, this,
          [process, done](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            const bool ok = status == QProcess::NormalExit && code == 0;
            // A refused prompt also ends here, since pkexec then exits with a non-zero code.
            if (!ok) {
              log::error(QStringLiteral("Failed to install udev rules: ") +
                         QString::fromUtf8(process->readAll()).trimmed());
            }
            done(ok ? Outcome::installed : Outcome::manual);
          });
  connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError error) {
    // A process that never started emits no finished signal, so that case is answered here. Other
    // errors are left to the finished handler, or `done` could run twice.
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    log::error(QStringLiteral("Failed to start pkexec: ") + process->errorString());
    done(Outcome::manual);
  });
  // The "sh" after the script becomes $0, which makes the shipped file $1 and the target $2.
  process->start(prompt, {QStringLiteral("/bin/sh"), QStringLiteral("-c"), kInstallScript,
                          QStringLiteral("sh"), ours(), target()});
}

}  // namespace tarn::app
