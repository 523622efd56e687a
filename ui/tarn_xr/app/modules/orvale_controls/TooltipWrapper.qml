import QtQuick
import QtQuick.Controls
import TarnXR

// A first-use tooltip below a control, shown at most once per installation (preference
// "tooltip." + tooltipId). `showTooltip` opens it when it may still be shown; once it hides,
// or at once when it may not, `hidden` follows so the control's own action can run.
Item {
    id: wrapper
    default property alias child: holder.data
    property string tooltipId: "connect_orvale_button"
    property string text
    signal hidden()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function showTooltip() {
        if (StorageService.canShowTooltip(tooltipId)) {
            tip.open()
        } else {
            wrapper.hidden()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Popup {
        id: tip
        y: wrapper.height + 8
        // Pushed inside the window, its text wrapped to the room there.
        margins: 12
        width: Math.min(implicitWidth, 480, wrapper.Window.width > 0 ? wrapper.Window.width - 24 : 480)
        modal: true
        dim: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
        background: Rectangle { objectName: "firstUseTooltipFrame"; color: "black"; radius: 6 }
        contentItem: Label {
            objectName: "firstUseTooltip"
            text: wrapper.text
            color: "white"
            wrapMode: Text.Wrap
        }
        onClosed: {
            StorageService.setCanShowTooltip(wrapper.tooltipId, false)
            wrapper.hidden()
        }
    }
}
