#pragma once

// The program's arguments after its name, as UTF-8 texts; one that is not valid UTF-8 (or is
// empty) becomes an empty text.

#include <QStringList>

namespace tarn::runner {

QStringList command_line_args(int argc, char** argv);

}  // namespace tarn::runner
