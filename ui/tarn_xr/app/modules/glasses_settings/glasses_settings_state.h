#pragma once

// The state of the glasses settings panel: what the engine last reported (the engine's values
// are the truth), every edit shown at once and sent whole, and the reset request.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include "app/modules/glasses_settings/glasses_settings_edit.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class OrvaleService;

class GlassesSettingsState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
  Q_PROPERTY(bool hasState READ hasState NOTIFY changed)
  // The connected engine has reported no glasses state within the wait: the glasses have none.
  Q_PROPERTY(bool noSettings READ noSettings NOTIFY changed)
  Q_PROPERTY(double cameraFov READ cameraFov NOTIFY changed)
  Q_PROPERTY(bool pause3Dof READ pause3Dof NOTIFY changed)
  // {yaw, pitch, roll, all}: the sensitivities; {yaw, pitch, roll}: the invert flags.
  Q_PROPERTY(QVariantMap sensitivities READ sensitivities NOTIFY changed)
  Q_PROPERTY(QVariantMap inverted READ inverted NOTIFY changed)
  // The glasses axis driving each camera axis, in the order yaw, pitch, roll.
  Q_PROPERTY(QStringList cameraMapping READ cameraMapping NOTIFY changed)

 public:
  explicit GlassesSettingsState(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  // Shows the engine's last report, follows its next ones and asks a connected engine for its
  // current values.
  void attach(OrvaleService& orvale, common::Ui& ui);

  bool connected() const;
  bool hasState() const { return values_.glass_state.has_value(); }
  bool noSettings() const { return waited_out_ && !hasState(); }
  double cameraFov() const { return values_.camera_fov; }
  bool pause3Dof() const;
  QVariantMap sensitivities() const;
  QVariantMap inverted() const;
  QStringList cameraMapping() const;

  Q_INVOKABLE void setCameraFov(double degrees);
  Q_INVOKABLE void setPause3Dof(bool paused);
  Q_INVOKABLE void setSensitivity(const QString& axis, double value);
  Q_INVOKABLE void setInverted(const QString& axis, bool inverted);
  // The camera axis follows the glasses axis from now on.
  Q_INVOKABLE void pairAxes(const QString& camera, const QString& glasses);
  // Per camera axis (yaw, pitch, roll) {startX, startY, endX, endY, axis}, or an empty map where
  // no wire runs, for an area of the given size.
  Q_INVOKABLE QVariantList wires(double width, double height) const;
  // A connected engine resets and reports its defaults; otherwise "Orvale is not connected".
  Q_INVOKABLE void resetDefaults();

 signals:
  void connectedChanged();
  void changed();

 private:
  void apply_report();
  // Starts the wait for a report while connected without a state, else ends it.
  void follow_connection();
  // Shows the edit, then sends the whole state and angle to a connected engine.
  void edit(GlassesPanelValues values);

  OrvaleService* orvale_ = nullptr;
  common::Ui* ui_ = nullptr;
  GlassesPanelValues values_;
  QTimer report_wait_;
  bool waited_out_ = false;
};

}  // namespace tarn::app
