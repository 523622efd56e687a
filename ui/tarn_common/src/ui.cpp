/*
 * Shows message bars and dialogs by emitting signals to the views, and keeps an entry for each
 * until it ends. A request checks the router for context, takes an id from a counter shared by
 * bars and dialogs, stores the entry and then emits. The view answers with that id: barClosed runs
 * the bar's callback, dialogAction a button's action, and dialogClosed completes the controller.
 * Controllers hold a plain pointer to Ui, so Ui must outlive their use.
 */
#include "tarn_common/ui.h"

#include "tarn_common/app_router.h"
#include "tarn_common/log.h"

namespace tarn::common {

namespace {

constexpr qsizetype kMessageLimit = 400;
constexpr int kBarDuration = 4000;

QStringList labels_of(const std::vector<DialogButton>& buttons) {
  QStringList labels;
  for (const auto& button : buttons)
    labels.append(button.label);
  return labels;
}

void close_dialog(DialogController& dialog) {
  dialog.close();
}

}  // namespace

// The limit excludes the dots: 400 characters pass unchanged, 401 become 403.
QString cut_message(const QString& message) {
  if (message.size() <= kMessageLimit) return message;
  return message.left(kMessageLimit) + QStringLiteral("...");
}

// A dialog can end before the caller attaches its handler; the stored result is then delivered at
// once. One handler is kept, so a second call replaces the first.
void DialogController::on_result(ResultHandler handler) {
  if (result_) {
    handler(*result_);
    return;
  }
  handler_ = std::move(handler);
}

void DialogController::close() {
  if (closed_ || !ui_->router_.has_context()) return;
  // Erases the entry first, so a later dialogClosed from the view finds nothing; finish then
  // completes the result here with an invalid value.
  ui_->request_close(id_);
  finish(QVariant());
}

void DialogController::finish(const QVariant& value) {
  closed_ = true;
  if (result_) return;
  result_ = value;
  // The result is already stored when the handler runs, and it blocks a second completion, so the
  // handler runs at most once.
  if (auto handler = std::move(handler_)) handler(value);
}

Ui::Ui(AppRouter& router, QObject* parent) : QObject(parent), router_(router) {}

QString Ui::displayed(const QString& kind) const {
  auto found = displayed_.find(kind);
  return found == displayed_.end() ? QString() : found->second;
}

void Ui::present_bar(const QString& kind, const QString& look, const QString& message, bool cut,
                     int duration_ms, const QString& no_context_log, Done done) {
  if (!router_.has_context()) {
    log::error(no_context_log);
    if (done) done();
    return;
  }
  auto shown = displayed_.find(kind);
  // Compares the full text, before any cutting, so two long texts that differ after character 400
  // count as different.
  if (shown != displayed_.end() && shown->second == message) {
    log::info(QStringLiteral("Already displaying (%1): %2").arg(kind, message));
    if (done) done();
    return;
  }
  // Recorded before the signal, so a repeat of the text from within a slot is recognised. A
  // different text of this kind overwrites the record, while the earlier bar keeps its own entry
  // in bars_.
  displayed_[kind] = message;
  int id = next_id_++;
  bars_[id] = Bar{kind, message, std::move(done)};
  emit barRequested(id, look, cut ? cut_message(message) : message, duration_ms);
}

void Ui::presentError(const QString& message, Done done) {
  present_bar(QStringLiteral("error"), QStringLiteral("error"), message, true, kBarDuration,
              QStringLiteral("UI.errorSnackbar: context is null"), std::move(done));
}

void Ui::presentWarning(const QString& message, Done done) {
  present_bar(QStringLiteral("error"), QStringLiteral("warning"), message, true, kBarDuration,
              QStringLiteral("UI.errorSnackbar: context is null"), std::move(done));
}

void Ui::presentSuccess(const QString& message, Done done) {
  present_bar(QStringLiteral("success"), QStringLiteral("success"), message, false, kBarDuration,
              QStringLiteral("UI.successSnackBar: context is null"), std::move(done));
}

void Ui::presentBottomSheet(const QString& message, int duration_ms, Done done) {
  present_bar(QStringLiteral("bottomSheet"), QStringLiteral("bottomSheet"), message, false,
              duration_ms, QStringLiteral("UI.presentBottomSheet: context is null"),
              std::move(done));
}

void Ui::barClosed(int id) {
  auto bar = bars_.find(id);
  if (bar == bars_.end()) return;
  Bar closed = std::move(bar->second);
  bars_.erase(bar);
  auto shown = displayed_.find(closed.kind);
  // After texts A and then B of one kind, closing A must leave the record of B in place.
  if (shown != displayed_.end() && shown->second == closed.message) displayed_.erase(shown);
  if (closed.done) closed.done();
}

DialogPtr Ui::open_dialog(const QVariantMap& dialog,
                          std::vector<std::function<void(DialogController&)>> actions) {
  int id = next_id_++;
  auto controller = std::make_shared<DialogController>(*this, id);
  // Stored before the signal, so a view that reports back from within it finds the entry.
  dialogs_[id] = OpenDialog{controller, std::move(actions)};
  emit dialogRequested(id, dialog);
  return controller;
}

void Ui::request_close(int id) {
  dialogs_.erase(id);
  emit dialogCloseRequested(id);
}

void Ui::dialogAction(int id, int button) {
  auto dialog = dialogs_.find(id);
  if (dialog == dialogs_.end() || button < 0 ||
      button >= static_cast<int>(dialog->second.actions.size())) {
    return;
  }
  // Copies of the controller and the action keep both alive while the action runs, since it may
  // close the dialog and so erase this entry.
  DialogPtr controller = dialog->second.controller;
  auto action = dialog->second.actions[static_cast<std::size_t>(button)];
  if (action) action(*controller);
}

void Ui::dialogClosed(int id) {
  auto dialog = dialogs_.find(id);
  if (dialog == dialogs_.end()) return;
  DialogPtr controller = dialog->second.controller;
  dialogs_.erase(dialog);
  controller->finish(QVariant());
}

DialogPtr Ui::k_dialog(const QString& content, const QString& title,
                       std::function<void(DialogController&)> confirm, KDialogOptions options) {
  if (!router_.has_context()) {
    log::error(QStringLiteral("UI.kDialog: context is null"));
    return nullptr;
  }
  // Labels and actions must stay in the same order, as the view reports a button by index: 0 is
  // cancel, 1 is confirm, extra buttons start at 2.
  QStringList labels{options.cancel_text.value_or(qtTrId("actionCancel")),
                     options.confirm_text.value_or(qtTrId("actionOk"))};
  labels += labels_of(options.buttons);
  std::vector<std::function<void(DialogController&)>> actions;
  actions.push_back(options.on_cancel ? std::move(options.on_cancel) : close_dialog);
  actions.push_back(std::move(confirm));
  for (auto& button : options.buttons)
    actions.push_back(std::move(button.action));
  return open_dialog({{QStringLiteral("title"), title},
                      {QStringLiteral("content"), content},
                      {QStringLiteral("buttons"), labels},
                      {QStringLiteral("dismissible"), true},
                      {QStringLiteral("progress"), false}},
                     std::move(actions));
}

DialogPtr Ui::presentErrorDialog(const QVariant& error) {
  if (!router_.has_context()) {
    log::error(QStringLiteral("presentErrorDialog: context is null"));
    return nullptr;
  }
  QString content;
  // Anything but a QString, such as a number, gets the general text, and its value goes to the
  // log.
  if (error.typeId() == QMetaType::QString) {
    content = error.toString();
  } else {
    content = qtTrId("appSomethingWentWrong");
    log::debug(QStringLiteral("Unknown Error: ") + error.toString());
  }
  return k_dialog(content, qtTrId("appError"), close_dialog);
}

// Builds on k_dialog, with the cancel button turned into the opt-out. The result is null both when
// the user has opted out and when there is no context.
DialogPtr Ui::present_informational_dialog(const QString& content, DialogPreferences& preferences,
                                           const QString& title, const QString& dialog_id,
                                           InformationalDialogOptions options) {
  if (!preferences.canShowInfoDialog(dialog_id)) {
    log::info(QStringLiteral("No need to show %1 dialog").arg(dialog_id));
    return nullptr;
  }
  KDialogOptions dialog;
  dialog.buttons = std::move(options.buttons);
  dialog.cancel_text = qtTrId("appDontShowAgain");
  dialog.confirm_text = std::move(options.confirm_text);
  // Captures the preferences by reference, so they must outlive the dialog. Closing the dialog
  // another way does not save the choice.
  dialog.on_cancel = [&preferences, dialog_id](DialogController& controller) {
    controller.close();
    preferences.setShowInfoDialog(dialog_id);
  };
  auto on_confirm = std::move(options.on_confirm);
  return k_dialog(
      content, title,
      [on_confirm](DialogController& controller) {
        controller.close();
        if (on_confirm) on_confirm();
      },
      std::move(dialog));
}

std::expected<DialogPtr, QString> Ui::show_progress_indicator(const QString& child,
                                                              std::vector<DialogButton> buttons) {
  if (!router_.has_context())
    return std::unexpected(QStringLiteral("Failed to presenting Indicator"));
  std::vector<std::function<void(DialogController&)>> actions;
  for (auto& button : buttons)
    actions.push_back(std::move(button.action));
  // Moving the actions out leaves the labels in buttons intact. No cancel or confirm is added
  // here, so index 0 is the caller's first button.
  return open_dialog({{QStringLiteral("title"), QString()},
                      {QStringLiteral("content"), child},
                      {QStringLiteral("buttons"), labels_of(buttons)},
                      {QStringLiteral("dismissible"), false},
                      {QStringLiteral("progress"), true}},
                     std::move(actions));
}

}  // namespace tarn::common
