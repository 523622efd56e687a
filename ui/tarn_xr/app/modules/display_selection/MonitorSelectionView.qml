import QtQuick
import QtQuick.Controls
import TarnXR
import TarnXR.Common

// Chooses the monitor that is the glasses' own display. The pick is stored for the glasses'
// model and the page closes with it; the back arrow closes it with nothing.
AppContainer {
    id: page
    objectName: "MonitorSelectionView"
    property string screenName
    property var device
    // None: "Choose Desktop to use for Smart Glasses".
    property string pageTitle
    readonly property string shownTitle: page.pageTitle !== "" ? page.pageTitle
                                                               : qsTrId("arChooseDesktopTitle")
    edgeToEdge: true

    MonitorSelectionState {
        id: selection
        device: page.device
    }

    title: Component {
        Label {
            objectName: "monitorSelectionTitle"
            text: page.shownTitle // qmllint disable unqualified
            font.bold: true
            font.pixelSize: 22
            color: "white"
        }
    }

    DisplaySelectionWidget {
        width: parent.width
        onSelected: window => Router.pop(selection.pick(window))
    }
}
