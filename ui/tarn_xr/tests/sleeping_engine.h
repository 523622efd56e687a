#pragma once

// An engine program that answers the GPU check and otherwise only sleeps: the engine's process
// for tests whose link is played by a stand-in, or that only need a start under way.

#include <QDir>
#include <QFile>

#include "test_support.h"

namespace tarn::app {

// Installs it as <home>/program/binaries/orvale.
inline bool install_sleeping_engine(const TestHome& home) {
  QDir().mkpath(home.path("program/binaries"));
  QFile script(home.path("program/binaries/orvale"));
  if (!script.open(QIODevice::WriteOnly)) return false;
  script.write(R"(#!/bin/sh
if [ "$1" = "--check-gpu" ]; then
  printf '{"vulkan_adapters": 1, "dx12_adapters": 0}'
  exit 0
fi
exec sleep 600
)");
  script.close();
  return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace tarn::app
