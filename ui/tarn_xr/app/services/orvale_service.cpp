#include "app/services/orvale_service.h"

#include <QTimer>

#include "app/services/engine_process.h"
#include "app/services/file_service.h"
#include "app/services/storage_service.h"
#include "tarn_common/log.h"

namespace tarn::app {

namespace {

constexpr int kAfterKillMs = 100;

}  // namespace

OrvaleService::OrvaleService(StorageService& storage, FileService& files, QObject* parent)
    : PendingService(QStringLiteral("OrvaleService"), parent), storage_(storage), files_(files) {}

void OrvaleService::stopOrvaleProcessIfRunning(bool reset_ui, std::function<void()> done) {
  if (reset_ui && (connected_ || connecting_ || calibrating_)) {
    connected_ = connecting_ = calibrating_ = false;
    emit connectionChanged();
  }
  auto finish = [done = std::move(done)] {
    if (done) done();
  };
  auto stored = storage_.orvaleProcessId();
  if (!stored) {
    finish();
    return;
  }
  log::info(QStringLiteral("Killing stale Orvale process: %1").arg(*stored));
  storage_.setOrvaleProcessId(std::nullopt);
  switch (terminate_stale_engine(*stored, files_.orvaleBinary())) {
    case StaleEngine::Terminated:
      QTimer::singleShot(kAfterKillMs, this, finish);
      return;
    case StaleEngine::NotOurs:
      log::info(QStringLiteral("Process %1 is not the engine %2, left running")
                    .arg(*stored)
                    .arg(files_.orvaleBinary()));
      break;
    case StaleEngine::Refused:
      log::error(
          QStringLiteral("Error stopping Orvale process: the process %1 cannot be terminated")
              .arg(*stored));
      break;
  }
  finish();
}

}  // namespace tarn::app
