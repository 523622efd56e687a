#pragma once

// An engine program that answers the GPU check and otherwise only sleeps: the engine's process
// for tests whose link is played by a stand-in, or that only need a start under way.

#include <QDir>
#include <QFile>

#include "test_support.h"

namespace tarn::app {

// Installs `program` (a script) as <home>/program/binaries/orvale.
inline bool install_engine_program(const TestHome& home, const char* program) {
  QDir().mkpath(home.path("program/binaries"));
  QFile script(home.path("program/binaries/orvale"));
  if (!script.open(QIODevice::WriteOnly)) return false;
  script.write(program);
  script.close();
  return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An engine program that answers the GPU check; otherwise writes its arguments as
// {"argv": [...]} to "$STAND_IN_FOLDER/engine.json", links to the UI socket and holds the link.
inline constexpr const char* kRecordingEngine = R"(#!/usr/bin/python3
import json, os, socket, sys
if sys.argv[1:2] == ["--check-gpu"]:
    print('{"vulkan_adapters": 1, "dx12_adapters": 0}')
    sys.exit(0)
json.dump({"argv": sys.argv[1:]}, open(os.environ["STAND_IN_FOLDER"] + "/engine.json", "w"))
s = socket.socket(socket.AF_UNIX)
s.connect(os.environ["XDG_RUNTIME_DIR"] + "/tarnxr.sock")
while s.recv(4096):
    pass
)";

inline bool install_sleeping_engine(const TestHome& home) {
  return install_engine_program(home, R"(#!/bin/sh
if [ "$1" = "--check-gpu" ]; then
  printf '{"vulkan_adapters": 1, "dx12_adapters": 0}'
  exit 0
fi
exec sleep 600
)");
}

}  // namespace tarn::app
