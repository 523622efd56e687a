#pragma once

// Message bars and dialogs of the UI host, callable from services without a screen at hand: the
// navigator's presence (AppRouter) is the context. The views MessageBars.qml and Dialogs.qml show
// what these functions ask for and report back when a bar or dialog has gone.
//
// One message per kind ("error", "success", "bottomSheet") is shown at a time with a given text:
// asking for the same text again while it is on screen only logs "Already displaying (...)".
// Warnings count as errors. Error and warning texts longer than 400 characters are cut.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarn::common {

class AppRouter;
class Ui;

// The first 400 characters and "..." for a longer text; the text itself otherwise.
QString cut_message(const QString& message);

// One modal route opened through `Ui`: a dialog or the progress indicator.
class DialogController {
 public:
  using ResultHandler = std::function<void(const QVariant&)>;

  DialogController(Ui& ui, int id) : ui_(&ui), id_(id) {}

  int id() const { return id_; }
  bool is_closed() const { return closed_; }
  bool has_result() const { return result_.has_value(); }
  const std::optional<QVariant>& result() const { return result_; }
  void on_result(ResultHandler handler);

  // Removes the route when it is still open and completes the result with nothing; harmless
  // when already closed.
  void close();

 private:
  friend class Ui;
  // The route ended (closed by the view, the user or `close`): completes once.
  void finish(const QVariant& value);

  Ui* ui_;
  int id_;
  bool closed_ = false;
  std::optional<QVariant> result_;
  ResultHandler handler_;
};

using DialogPtr = std::shared_ptr<DialogController>;

// Where the informational dialogs keep their "Don't show again" choice.
class DialogPreferences {
 public:
  virtual ~DialogPreferences() = default;
  virtual bool canShowInfoDialog(const QString& id) const = 0;
  virtual void setShowInfoDialog(const QString& id) = 0;
};

struct DialogButton {
  QString label;
  std::function<void(DialogController&)> action;
};

struct KDialogOptions {
  std::vector<DialogButton> buttons;  // extra actions after cancel and confirm
  std::optional<QString> cancel_text;
  std::optional<QString> confirm_text;
  std::function<void(DialogController&)> on_cancel;
};

struct InformationalDialogOptions {
  std::vector<DialogButton> buttons;
  std::optional<QString> confirm_text;
  std::function<void()> on_confirm;
};

class Ui : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void()>;

  explicit Ui(AppRouter& router, QObject* parent = nullptr);

  // Message bars; `done` runs when the bar has closed (or at once when it is not shown).
  Q_INVOKABLE void presentError(const QString& message) { presentError(message, {}); }
  Q_INVOKABLE void presentWarning(const QString& message) { presentWarning(message, {}); }
  Q_INVOKABLE void presentSuccess(const QString& message) { presentSuccess(message, {}); }
  Q_INVOKABLE void presentBottomSheet(const QString& message, int durationMs) {
    presentBottomSheet(message, durationMs, {});
  }
  void presentError(const QString& message, Done done);
  void presentWarning(const QString& message, Done done);
  void presentSuccess(const QString& message, Done done);
  void presentBottomSheet(const QString& message, int duration_ms, Done done);

  // Dialogs; each returns its controller, or none when there is no context.
  DialogPtr k_dialog(const QString& content, const QString& title,
                     std::function<void(DialogController&)> confirm, KDialogOptions options = {});
  // The error dialog: a text is shown as it is, anything else as "Something went wrong".
  Q_INVOKABLE DialogPtr presentErrorDialog(const QVariant& error);
  DialogPtr present_informational_dialog(const QString& content, DialogPreferences& preferences,
                                         const QString& title, const QString& dialog_id,
                                         InformationalDialogOptions options = {});
  // A modal progress indicator that cannot be dismissed; "Failed to presenting Indicator"
  // when there is no context. `buttons` sit under the spinner.
  std::expected<DialogPtr, QString> show_progress_indicator(const QString& child = {},
                                                            std::vector<DialogButton> buttons = {});

  // From the views.
  Q_INVOKABLE void barClosed(int id);
  Q_INVOKABLE void dialogAction(int id, int button);
  // The dialog's route ended: closed by the user or after `dialogCloseRequested`.
  Q_INVOKABLE void dialogClosed(int id);

  // What is on screen now, for tests and the views.
  QString displayed(const QString& kind) const;
  int open_dialogs() const { return static_cast<int>(dialogs_.size()); }

 signals:
  // look: "error", "warning", "success" or "bottomSheet".
  void barRequested(int id, const QString& look, const QString& text, int durationMs);
  // dialog: title, content, buttons (labels), dismissible, progress.
  void dialogRequested(int id, const QVariantMap& dialog);
  void dialogCloseRequested(int id);

 private:
  friend class DialogController;

  struct Bar {
    QString kind;
    QString message;
    Done done;
  };
  struct OpenDialog {
    DialogPtr controller;
    std::vector<std::function<void(DialogController&)>> actions;
  };

  void present_bar(const QString& kind, const QString& look, const QString& message, bool cut,
                   int duration_ms, const QString& no_context_log, Done done);
  DialogPtr open_dialog(const QVariantMap& dialog,
                        std::vector<std::function<void(DialogController&)>> actions);
  void request_close(int id);

  AppRouter& router_;
  std::map<QString, QString> displayed_;
  std::map<int, Bar> bars_;
  std::map<int, OpenDialog> dialogs_;
  int next_id_ = 1;
};

}  // namespace tarn::common
