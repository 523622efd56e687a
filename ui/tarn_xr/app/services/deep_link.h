#pragma once

// Links of the scheme "tarnxr" among a program's arguments.

#include <QString>
#include <QStringList>

#include <optional>

namespace tarn::app {

// The first argument whose scheme is "tarnxr" in any case, if any.
std::optional<QString> deep_link_in(const QStringList& arguments);

// The game-mode service a link starts, by its host in lower case: "steamvr" when the host holds
// that word, else "webxr" when it holds that one, else none.
std::optional<QString> game_mode_service_of(const QString& link);

}  // namespace tarn::app
