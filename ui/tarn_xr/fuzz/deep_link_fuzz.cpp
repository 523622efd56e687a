#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <cstdint>

#include "app/services/deep_link.h"

// The bytes are a program's arguments in UTF-8, one per line. Any arguments give a link or none,
// never a crash, a leak or a hang; the link is the first argument that is one on its own, it is
// kept as given, and its scheme is "tarnxr"; the game-mode service it names comes from its host.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QStringList arguments =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
          .split(u'\n');
  const auto link = tarn::app::deep_link_in(arguments);
  qsizetype first = arguments.size();
  for (qsizetype i = 0; i < arguments.size() && first == arguments.size(); ++i)
    if (tarn::app::deep_link_in({arguments[i]})) first = i;
  if (link.has_value() != (first < arguments.size())) __builtin_trap();
  if (!link) return 0;
  if (*link != arguments[first]) __builtin_trap();
  if (QUrl(*link).scheme().toLower() != u"tarnxr") __builtin_trap();
  // The service is one of the two words, and only ever one the host holds.
  if (auto service = tarn::app::game_mode_service_of(*link)) {
    if (*service != u"steamvr" && *service != u"webxr") __builtin_trap();
    if (!QUrl(*link).host().toLower().contains(*service)) __builtin_trap();
  }
  return 0;
}
