#pragma once

// One UI host per user session. The first instance listens on a local socket in a private
// folder of the user; a second start finds it there, hands it its arguments (the deep link) and
// ends. Both ends check that the peer runs as the same user.
//
// The search runs twice, as for a window search: first without the start lock, then, under the
// lock, once more before listening. An instance found only by the second search (it started in
// between) is asked to come to the front without the arguments.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>

#include "runner/second_start.h"

namespace tarn::runner {

// $XDG_RUNTIME_DIR/tarnxr, or /tmp/tarnxr-<uid> without it: created with mode 0700 when
// missing; refused when it is not a folder of this user (a symbolic link, another owner).
std::expected<QString, QString> private_folder();

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    First,      // this process listens now and runs the UI
    Forwarded,  // a running instance took the arguments: end with 0
    FoundLate,  // an instance appeared during the start: it took the arguments, end with 1
  };

  explicit SingleInstance(QString folder, QObject* parent = nullptr);

  std::expected<Outcome, QString> claim(const QStringList& arguments);
  QString socket_path() const;

 signals:
  // A later start handed over its arguments (empty and forward false: only come forward).
  void secondStart(const QStringList& arguments, bool forward);

 private:
  enum class Reached { Delivered, NoInstance, Failed };
  Reached deliver(const SecondStart& start, QString& problem) const;
  void accept_connection();

  QString folder_;
  QLocalServer server_;
};

}  // namespace tarn::runner
