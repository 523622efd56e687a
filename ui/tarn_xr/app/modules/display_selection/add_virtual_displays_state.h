#pragma once

// The state of the page that adds one virtual display: its generated name, the preset the picker
// reported, the orientation and the refresh rate, and the request sent under a progress dialog.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "app/models/virtual_display_resolution.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class VirtualDisplayService;

// 60 when the preset offers it, else its first rate, else 60.
std::uint32_t starting_refresh_rate(const VirtualDisplayResolution& preset);

class AddVirtualDisplaysState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(bool hasPreset READ hasPreset NOTIFY changed)
  Q_PROPERTY(bool portrait READ portrait WRITE setPortrait NOTIFY changed)
  Q_PROPERTY(int refreshRate READ refreshRate WRITE setRefreshRate NOTIFY changed)
  Q_PROPERTY(QVariantList refreshRates READ refreshRates NOTIFY changed)
  // The size as it will be asked for: swapped in portrait.
  Q_PROPERTY(int displayWidth READ displayWidth NOTIFY changed)
  Q_PROPERTY(int displayHeight READ displayHeight NOTIFY changed)

 public:
  struct Services {
    VirtualDisplayService* displays = nullptr;
    common::Ui* ui = nullptr;
  };

  explicit AddVirtualDisplaysState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  // Names the new display.
  void attach(const Services& services);

  QString name() const { return name_; }
  bool hasPreset() const { return preset_.has_value(); }
  bool portrait() const { return portrait_; }
  void setPortrait(bool portrait);
  int refreshRate() const { return static_cast<int>(refresh_rate_); }
  void setRefreshRate(int rate);
  QVariantList refreshRates() const;
  int displayWidth() const;
  int displayHeight() const;

  // The picker's preset by its place in the list; the rate starts again from it.
  Q_INVOKABLE void choosePreset(int index);
  // Nothing before a preset is chosen. `added` once the display is there; a failure is shown
  // and the page keeps its choices.
  Q_INVOKABLE void addDisplay();

 signals:
  void changed();
  // {width, height, refreshRate, name}: the request that was sent.
  void added(const QVariantMap& request);

 private:
  Services services_;
  QString name_;
  std::optional<VirtualDisplayResolution> preset_;
  std::uint32_t refresh_rate_ = 60;
  bool portrait_ = false;
};

}  // namespace tarn::app
