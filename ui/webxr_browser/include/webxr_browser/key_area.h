#pragma once

// The key area of the key-list sheet: captures key presses into a list of DOM key codes, at
// most `maxKeys` long, and says in `errorText` why a key was refused.

#include <QQuickItem>
#include <QStringList>

class QKeyEvent;

namespace webxr {

class WebxrKeyArea : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QStringList keys READ keys NOTIFY keysChanged)
  Q_PROPERTY(int maxKeys READ maxKeys NOTIFY keysChanged)
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY keysChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

 public:
  explicit WebxrKeyArea(QQuickItem* parent = nullptr);

  QStringList keys() const { return keys_; }
  int maxKeys() const { return max_keys_; }
  bool canAdd() const { return keys_.size() < max_keys_; }
  QString errorText() const { return error_text_; }

  // Starts an edit of `keys`, at most `maxKeys` long, with no error.
  Q_INVOKABLE void begin(const QStringList& keys, int maxKeys);
  // Removes the code at `index`; the error text stays.
  Q_INVOKABLE void removeKey(int index);
  // Key-down events only (no repeats): Escape is taken and changes nothing; any other key is
  // added or refused with its reason. Gives whether the event was taken.
  bool onKey(const QKeyEvent& event);

 signals:
  void keysChanged();
  void errorTextChanged();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void set_error(const QString& text);

  QStringList keys_;
  int max_keys_ = 3;
  QString error_text_;
};

}  // namespace webxr
