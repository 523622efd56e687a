#pragma once

// Links of the scheme "tarnxr" among a program's arguments.

#include <QString>
#include <QStringList>

#include <optional>

namespace tarn::app {

// The first argument whose scheme is "tarnxr" in any case, if any.
std::optional<QString> deep_link_in(const QStringList& arguments);

}  // namespace tarn::app
