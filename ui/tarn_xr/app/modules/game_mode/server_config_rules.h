#pragma once

// The checks of the server-mode dialogs, run on Save only: each gives the text key of its
// message, or none when the text is valid.

#include <QString>

#include <optional>

namespace tarn::app {

// As typed (not trimmed): empty, else a dotted four-part number (parts of 1 to 3 digits, not
// compared with 255) or exactly "localhost".
std::optional<QString> network_host_error(const QString& typed);
// A whole number from 1 to 65535, blanks around it allowed.
std::optional<QString> network_port_error(const QString& typed);
// A number (blanks around it allowed) above 0 and at most 10000.
std::optional<QString> sensitivity_error(const QString& typed);

}  // namespace tarn::app
