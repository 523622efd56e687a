#pragma once

// The state of the head-tracking page: the chosen filter kind and every kind's values, read from
// the preferences when the page opens; Apply stores the filter and sends it to a running engine.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include "app/modules/imu_filter/imu_filter_choice.h"

namespace tarn::common {
class Ui;
}

namespace tarn::app {

class OrvaleService;
class StorageService;

class ImuFilterState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // "plain", "madgwick", "mahony" or "fusionAhrs".
  Q_PROPERTY(QString kind READ kind WRITE select NOTIFY changed)
  Q_PROPERTY(double gain READ gain WRITE setGain NOTIFY changed)
  Q_PROPERTY(double gyroscopeRange READ gyroscopeRange WRITE setGyroscopeRange NOTIFY changed)
  Q_PROPERTY(double accelerationRejection READ accelerationRejection WRITE setAccelerationRejection
                 NOTIFY changed)
  Q_PROPERTY(
      double magneticRejection READ magneticRejection WRITE setMagneticRejection NOTIFY changed)
  Q_PROPERTY(double beta READ beta WRITE setBeta NOTIFY changed)
  Q_PROPERTY(double kp READ kp WRITE setKp NOTIFY changed)
  Q_PROPERTY(double ki READ ki WRITE setKi NOTIFY changed)

 public:
  struct Services {
    StorageService* storage = nullptr;
    OrvaleService* orvale = nullptr;
    common::Ui* ui = nullptr;
  };

  explicit ImuFilterState(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;
  // Reads the stored filter.
  void attach(const Services& services);

  const ImuFilterChoice& choice() const { return choice_; }

  QString kind() const;
  void select(const QString& kind);
  double gain() const { return choice_.values.gain; }
  void setGain(double value);
  double gyroscopeRange() const { return choice_.values.gyroscope_range; }
  void setGyroscopeRange(double value);
  double accelerationRejection() const { return choice_.values.acceleration_rejection; }
  void setAccelerationRejection(double value);
  double magneticRejection() const { return choice_.values.magnetic_rejection; }
  void setMagneticRejection(double value);
  double beta() const { return choice_.values.beta; }
  void setBeta(double value);
  double kp() const { return choice_.values.kp; }
  void setKp(double value);
  double ki() const { return choice_.values.ki; }
  void setKi(double value);

  // The selected kind's parameters back to their defaults.
  Q_INVOKABLE void reset();
  // Stores the filter, sends it and reports "Head tracking updated" over whatever page is shown
  // by then: the page closes without waiting.
  Q_INVOKABLE void apply();

 signals:
  void changed();

 private:
  template <class T>
  void edit(T ImuFilterValues::*member, double value);

  Services services_;
  ImuFilterChoice choice_;
};

}  // namespace tarn::app
