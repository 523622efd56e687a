import QtQuick
import QtQuick.Controls

// A drop-down field over `items`; `itemLabel` names each, `chosen` reports the picked value.
ComboBox {
    id: dropdown
    property var items: []
    property var value
    property var itemLabel: function (item) { return String(item) }
    signal chosen(var value)

    model: items.map(item => itemLabel(item))
    currentIndex: items.indexOf(value)
    // A new model (the labels in another language) puts the box on its first item: back to the
    // value.
    onModelChanged: dropdown.currentIndex = Qt.binding(() => dropdown.items.indexOf(dropdown.value))
    onActivated: index => {
        if (index >= 0) dropdown.chosen(items[index])
    }
}
