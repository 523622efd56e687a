import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// The page of a screen that is not built yet: its name and a note saying so.
AppContainer {
    id: page
    objectName: screenName
    property string screenName
    property var device
    property var parameters: ({})

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            text: page.screenName
            font.pixelSize: 20
            font.bold: true
            color: AppColors.ink
        }
        Label {
            Layout.fillWidth: true
            text: page.screenName + " is not there yet."
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
    }
}
