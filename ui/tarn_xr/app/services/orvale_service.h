#pragma once

// The owner of the engine process. Starting the engine and its link are not built yet; what is
// here is the engine state the screens watch (all false while no engine can run) and the stop,
// which already ends an engine left over from an earlier run of the UI host.

#include <QObject>

#include <functional>

#include "app/services/pending_services.h"

namespace tarn::app {

class FileService;
class StorageService;

class OrvaleService : public PendingService {
  Q_OBJECT
  Q_PROPERTY(bool isOrvaleConnected READ isOrvaleConnected NOTIFY connectionChanged)
  Q_PROPERTY(bool isOrvaleConnecting READ isOrvaleConnecting NOTIFY connectionChanged)
  Q_PROPERTY(bool isCalibrating READ isCalibrating NOTIFY connectionChanged)

 public:
  OrvaleService(StorageService& storage, FileService& files, QObject* parent = nullptr);

  bool isOrvaleConnected() const { return connected_; }
  bool isOrvaleConnecting() const { return connecting_; }
  bool isCalibrating() const { return calibrating_; }

  // Resets the connection state when `reset_ui`, then ends the engine whose id the preferences
  // keep (it is no child of this run): when /proc shows it running our engine program it is
  // terminated, then 100 ms pass before `done` runs. The stored id is removed in every case.
  void stopOrvaleProcessIfRunning(bool reset_ui = true, std::function<void()> done = {});

 signals:
  void connectionChanged();

 private:
  StorageService& storage_;
  FileService& files_;
  bool connected_ = false;
  bool connecting_ = false;
  bool calibrating_ = false;
};

}  // namespace tarn::app
