#pragma once

// The state of the resolution picker for new virtual displays: the presets as the drop-down names
// them and the one chosen, which starts as the stored last choice (else 1920 x 1080 FHD 16:9) and
// is stored again on every choice.

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>

#include <optional>

#include "app/models/virtual_display_resolution.h"

namespace tarn::app {

class StorageService;

// "<title>: <width>x<height> (<label> <aspect ratio>)", without the title part when `title` is
// empty and without the brackets when the preset has no label.
QString resolution_label(const VirtualDisplayResolution& preset, const QString& title);

// The preset at `index` of the list, none outside it.
std::optional<VirtualDisplayResolution> resolution_preset(int index);

class ResolutionPickerState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)

 public:
  explicit ResolutionPickerState(QObject* parent = nullptr);
  void classBegin() override {}
  void componentComplete() override;
  // Reads the stored choice.
  void attach(StorageService& storage);

  QString title() const { return title_; }
  void setTitle(const QString& title);
  QStringList labels() const;
  int selectedIndex() const { return selected_; }

  // {index, width, height, label, aspectRatio, refreshRates, compositeKey}; empty outside the list.
  Q_INVOKABLE QVariantMap preset(int index) const;
  // Stores the preset's key and makes it the chosen one.
  Q_INVOKABLE void choose(int index);

 signals:
  void changed();

 private:
  StorageService* storage_ = nullptr;
  QString title_;
  int selected_ = -1;
};

}  // namespace tarn::app
