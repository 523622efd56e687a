#pragma once

// The state of the glasses' own settings page: the engine started headless in its
// "osd-controls" mode for the selected glasses, the settings it reports shown as cards, every
// change sent at once, and the engine stopped whenever the page goes.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>

#include "app/modules/glasses_osd/osd_settings.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class NativeBridgeService;
class OrvaleService;
struct FusionEventItem;

class GlassesOsdState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
  // Glasses reported and the engine linked.
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(bool received READ received NOTIFY changed)
  // [{kind, label, control: "switch" | "slider" | "list", maximum, options: [text keys]}] in the
  // page's fixed order; changes only with the supported list, so controls outlive new values.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
  // The shown value of each card's kind, keyed by the kind's number.
  Q_PROPERTY(QVariantMap values READ values NOTIFY changed)

 public:
  struct Services {
    OrvaleService* orvale = nullptr;
    NativeBridgeService* devices = nullptr;
    common::Ui* ui = nullptr;
    common::AppRouter* router = nullptr;
  };

  explicit GlassesOsdState(QObject* parent = nullptr);
  ~GlassesOsdState() override;

  void classBegin() override {}
  void componentComplete() override;
  void attach(const Services& services);

  bool connecting() const;
  bool connected() const;
  bool received() const { return settings_.received; }
  QVariantList cards() const { return cards_; }
  QVariantMap values() const;
  const OsdSettings& settings() const { return settings_; }

  // Starts the engine for the selected glasses unless a start is under way.
  Q_INVOKABLE void start();
  // Asks for the supported settings again; their answer reads every value again.
  Q_INVOKABLE void refresh();
  // The control of `kind` (its index in GlassSettingKind) took `value`.
  Q_INVOKABLE void apply(int kind, int value);

 signals:
  void changed();
  void cardsChanged();

 private:
  void on_fusion_event(const FusionEventItem& item);
  void on_link_changed();
  void send(native::FusionCommand command);
  void stop_engine();
  // Shows the new tables: new cards only when the kinds or their maxima changed.
  void show_settings();
  QVariantList build_cards() const;

  Services services_;
  OsdSettings settings_;
  QVariantList cards_;
  QMetaObject::Connection link_watcher_;
  bool watched_ = false;
};

}  // namespace tarn::app
