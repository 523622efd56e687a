#pragma once

// The QML engine of the screens: its style and import path, the services its singletons of
// "TarnXR" and "TarnXR.Common" resolve to, and the retranslation when the language changes.

#include <QObject>
#include <QQmlEngine>

namespace tarn::common {
class AppRouter;
class AppService;
class Ui;
}  // namespace tarn::common

namespace tarn::locale {
class Localisation;
}

namespace tarn::app {

class AnalyticsService;
class Capabilities;
class FileService;
class HotkeyService;
class InAppUpdateService;
class LanguageSwitch;
class NativeBridgeService;
class OrvaleService;
class Screens;
class StorageService;
class SupportLinks;
class UserFeedbackService;
class UsbRules;
class Vrto3dJsonManager;

struct ScreenServices {
  common::AppRouter* router = nullptr;
  common::Ui* ui = nullptr;
  locale::Localisation* localisation = nullptr;
  common::AppService* app_service = nullptr;
  FileService* files = nullptr;
  StorageService* storage = nullptr;
  Capabilities* capabilities = nullptr;
  OrvaleService* orvale = nullptr;
  NativeBridgeService* devices = nullptr;
  LanguageSwitch* language_switch = nullptr;
  Screens* screens = nullptr;
  InAppUpdateService* updates = nullptr;
  UserFeedbackService* feedback = nullptr;
  SupportLinks* links = nullptr;
  AnalyticsService* analytics = nullptr;
  UsbRules* usb_rules = nullptr;
  HotkeyService* hotkeys = nullptr;
  Vrto3dJsonManager* vrto3d = nullptr;
};

// Sets the engine up for the screens. The log and language-list helpers the screens use are
// created as children of `owner`.
void prepare_screen_engine(QQmlEngine& engine, const ScreenServices& services, QObject& owner);

// The controls' style and its defaults (environment variables, so that the file dialogs' own
// process gets them too), once per process. The first screen engine chooses it; a process that
// starts threads reading the environment earlier (the web engine's) chooses it before them.
void choose_style();

}  // namespace tarn::app
