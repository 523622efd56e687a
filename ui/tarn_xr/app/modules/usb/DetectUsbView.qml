import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The USB device report: every device the native library sees, each opened to its details, and
// the report of all of them or of one saved as a file.
SettingsPage {
    id: page
    objectName: "DetectUsbView"
    property string screenName
    heading: qsTrId("settingsUsbDevicesTitle")

    DetectUsbState { id: usb }

    actions: Component {
        Row {
            ToolButton {
                objectName: "shareAllButton"
                text: "\u21EA"
                font.pixelSize: 18
                onClicked: usb.share(-1) // qmllint disable unqualified
            }
            ToolButton {
                objectName: "refreshUsbButton"
                text: "\u21BB"
                font.pixelSize: 18
                enabled: !usb.loading // qmllint disable unqualified
                onClicked: usb.load() // qmllint disable unqualified
            }
        }
    }

    Loader {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 48
        active: usb.loading // qmllint disable unqualified
        visible: active
        sourceComponent: BusyIndicator { objectName: "usbLoading" }
    }
    Label {
        objectName: "noUsbDevices"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 48
        visible: !usb.loading && usb.devices.length === 0
        text: qsTrId("settingsNoUsbDevices")
        color: AppColors.inkMuted
    }
    Repeater {
        model: usb.loading ? [] : usb.devices
        delegate: UsbDeviceCard {
            required property var modelData
            required property int index
            objectName: "usbDevice" + index
            device: modelData
            onShareRequested: usb.share(index) // qmllint disable unqualified
        }
    }
}
