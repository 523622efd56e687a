#pragma once

// The state of the VRto3D configuration editor: the driver's file as the page's fields, switches
// and drop-downs, the user settings, the SteamVR display, and the file's save, reload and reset.
// The file changes only on Save, a display choice, an endpoint change and Reset.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vrto3d/vrto3d_config.h"

namespace tarn::common {
class AppRouter;
class Ui;
}  // namespace tarn::common

namespace tarn::app {

class NativeBridgeService;
class StorageService;
class Vrto3dJsonManager;

struct Vrto3dEditorServices {
  Vrto3dJsonManager* vrto3d = nullptr;
  NativeBridgeService* devices = nullptr;
  StorageService* storage = nullptr;
  common::Ui* ui = nullptr;
  common::AppRouter* router = nullptr;
};

class VrTo3dConfigState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Key → text of the sixteen number fields ("1920", "90.0", "" when absent).
  Q_PROPERTY(QVariantMap fields READ fields NOTIFY changed)
  // Key → value of the switches, "auto_launch" among them.
  Q_PROPERTY(QVariantMap switches READ switches NOTIFY changed)
  // Key → stored name of the three drop-downs ("" for none).
  Q_PROPERTY(QVariantMap choices READ choices NOTIFY changed)
  // One map an entry: loadKey, storeKey, keyType ("" for none), depthText, convergenceText,
  // subtitle.
  Q_PROPERTY(QVariantList userSettings READ userSettings NOTIFY changed)
  Q_PROPERTY(int userSettingCount READ userSettingCount NOTIFY changed)
  Q_PROPERTY(QString displayCardText READ displayCardText NOTIFY changed)
  Q_PROPERTY(int openTrackPort READ openTrackPort NOTIFY changed)
  // The configuration section of the driver project's documentation.
  Q_PROPERTY(QString driverDocsUrl READ driverDocsUrl CONSTANT)

 public:
  explicit VrTo3dConfigState(QObject* parent = nullptr);

  void attach(Vrto3dEditorServices services);
  void classBegin() override {}
  void componentComplete() override;

  bool loading() const { return loading_; }
  QVariantMap fields() const;
  QVariantMap switches() const;
  QVariantMap choices() const;
  QVariantList userSettings() const;
  QString displayCardText() const;
  int userSettingCount() const { return static_cast<int>(users_.size()); }
  int openTrackPort() const { return open_track_port_; }
  static QString driverDocsUrl() { return QString::fromLatin1(vrto3d::kDriverDocsUrl); }

  Q_INVOKABLE void loadConfig();
  Q_INVOKABLE void setField(const QString& key, const QString& text);
  Q_INVOKABLE void setSwitch(const QString& key, bool on);
  // "" is none.
  Q_INVOKABLE void setChoice(const QString& key, const QString& name);
  // Builds the configuration and saves it; shows the success or the error.
  Q_INVOKABLE bool saveConfig();
  // The embedded endpoint editor's valid endpoint: stored for the game mode screen, its port
  // becomes `open_track_port`, and the file is saved.
  Q_INVOKABLE void endpointChanged(const QString& host, const QString& port);
  // After the confirmation.
  Q_INVOKABLE void resetToDefaults();
  Q_INVOKABLE void openConfigFolder();
  Q_INVOKABLE void selectDisplayForSteamVr();
  Q_INVOKABLE void addUserSetting();
  Q_INVOKABLE void removeUserSetting(int index);
  // key: "user_load_key", "user_store_key", "user_key_type" ("" is none).
  Q_INVOKABLE void setUserChoice(int index, const QString& key, const QString& name);
  // key: "user_depth" or "user_convergence".
  Q_INVOKABLE void setUserText(int index, const QString& key, const QString& text);

  // The drop-downs' items: {value, label}, `commonNone` ("") first; a stored name that is not
  // in the list is added as itself.
  Q_INVOKABLE QVariantList keyOptions(const QString& current) const;
  Q_INVOKABLE QVariantList typeOptions(const QString& current) const;

 signals:
  void changed();

 private:
  struct UserSetting {
    std::optional<std::string> load_key;
    std::optional<std::string> store_key;
    std::optional<std::string> key_type;
    std::optional<double> depth;
    std::optional<double> convergence;
    QString depth_text;
    QString convergence_text;
    bool listens = false;  // entries read from the file follow their fields as typed
  };

  void populate(const vrto3d::VrTo3dConfig& config);
  std::expected<vrto3d::VrTo3dConfig, QString> build() const;
  void present_error(const char* key, const QString& error) const;

  Vrto3dEditorServices services_;
  bool loading_ = true;
  std::map<std::string, QString> fields_;
  std::map<std::string, bool> switches_;
  std::map<std::string, std::optional<std::string>> choices_;
  int open_track_port_ = 4242;
  int framepack_offset_ = 0;
  std::vector<UserSetting> users_;
};

// "VK_NUMPAD7" shows as "NUMPAD7"; "toggle" as "Toggle".
QString key_label(const std::string& key);
QString type_label(const std::string& type);

}  // namespace tarn::app
