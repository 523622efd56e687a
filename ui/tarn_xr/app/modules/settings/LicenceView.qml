pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The licence page: the application's name, version, icon and notice, then the licences of the
// packages it ships, each opened to its text.
SettingsPage {
    id: page
    objectName: "LicenceView"
    property string screenName
    heading: qsTrId("settingsViewLicense")

    ColumnLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        spacing: 6
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 50
            implicitHeight: 50
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: AppService.appName
            font.pixelSize: 22
            font.bold: true
            color: AppColors.ink
        }
        Label {
            objectName: "licenceVersion"
            Layout.alignment: Qt.AlignHCenter
            text: AppService.versionLabel
            color: AppColors.inkMuted
        }
        Label {
            objectName: "licenceNotice"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("settingsLicenceNotice")
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
    }

    Repeater {
        model: FileService.licenceList
        delegate: ColumnLayout {
            id: entry
            required property var modelData
            required property int index
            property bool open: false
            Layout.fillWidth: true
            spacing: 0
            ItemDelegate {
                objectName: "licence_" + entry.modelData.name
                Layout.fillWidth: true
                text: entry.modelData.name
                onClicked: entry.open = !entry.open
            }
            Label {
                objectName: "licenceText_" + entry.modelData.name
                Layout.fillWidth: true
                Layout.margins: 12
                visible: entry.open
                readonly property string body: entry.open ? FileService.licenceText(entry.index) : ""
                text: body !== "" ? body : qsTrId("settingsLicenceTextMissing")
                wrapMode: Text.Wrap
                font.family: "monospace"
                font.pixelSize: 12
                color: AppColors.inkMuted
            }
        }
    }
}
