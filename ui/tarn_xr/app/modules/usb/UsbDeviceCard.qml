pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// One USB device: title and identifiers, opened to its strings and interfaces; its share
// button reports this device alone.
Rectangle {
    id: card
    property var device
    property bool isExpanded: false
    readonly property string title: device.product !== "" ? device.product
                                                          : qsTrId("settingsUsbUnknownDevice")
    signal shareRequested()

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: 12
    color: AppColors.surface
    border.color: AppColors.outline
    border.width: 1

    component Row2: RowLayout {
        id: row
        property string label
        property string value
        Layout.fillWidth: true
        Layout.leftMargin: 56
        Layout.rightMargin: 16
        spacing: 12
        Label {
            Layout.preferredWidth: 120
            text: row.label
            elide: Text.ElideRight
            color: AppColors.inkMuted
        }
        TextEdit {
            Layout.fillWidth: true
            readOnly: true
            selectByMouse: true
            text: row.value
            wrapMode: TextEdit.Wrap
            color: AppColors.ink
        }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 6

        Item {
            objectName: "usbCardHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 24
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.isExpanded = !card.isExpanded
            }
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                spacing: 14
                Label {
                    Layout.preferredWidth: 24
                    text: "\uD83D\uDD0C"
                    font.pixelSize: 18
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "usbTitle"
                        Layout.fillWidth: true
                        text: card.title
                        elide: Text.ElideRight
                        color: AppColors.ink
                    }
                    Label {
                        objectName: "usbSubtitle"
                        Layout.fillWidth: true
                        text: card.device.subtitle
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: AppColors.inkMuted
                    }
                }
                Label {
                    text: card.isExpanded ? "\u25B2" : "\u25BC"
                    color: AppColors.inkMuted
                }
                ToolButton {
                    objectName: "usbCardShare"
                    text: "\u21EA"
                    onClicked: card.shareRequested()
                }
            }
        }

        ColumnLayout {
            objectName: "usbDetails"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            visible: card.isExpanded
            spacing: 6
            Row2 { label: qsTrId("settingsUsbVendorId"); value: card.device.vendorId }
            Row2 { label: qsTrId("settingsUsbProductId"); value: card.device.productId }
            Row2 { label: qsTrId("settingsUsbProduct"); value: card.title }
            Row2 {
                objectName: "usbManufacturer"
                label: qsTrId("settingsUsbManufacturer")
                value: card.device.manufacturer
            }
            Row2 {
                objectName: "usbSerial"
                label: qsTrId("settingsUsbSerial")
                value: card.device.serial
            }
            MenuSeparator {
                Layout.fillWidth: true
                visible: card.device.interfaces.length > 0
            }
            Label {
                Layout.leftMargin: 56
                visible: card.device.interfaces.length > 0
                text: qsTrId("settingsUsbInterfaces")
                font.bold: true
                color: AppColors.ink
            }
            Repeater {
                model: card.device.interfaces
                delegate: Row2 {
                    required property var modelData
                    label: qsTrId("settingsUsbInterfaceN").arg(modelData.number)
                    value: modelData.name
                }
            }
        }
    }
}
