pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The head-tracking page: one of four fusion filters with its parameters. Sliders only edit;
// Apply stores the filter, sends it to a running engine and closes the page at once; the back
// button closes it without storing anything.
Page {
    id: page
    objectName: "ImuFilterSelectionView"
    property string screenName

    background: Rectangle { color: AppColors.background }

    ImuFilterState { id: choice }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("imuHeadTrackingTitle")
                font.pixelSize: 18
                color: AppColors.ink
            }
        }
    }

    component ParameterRow: Column {
        id: row
        required property string label
        required property real value
        required property real from
        required property real to
        signal moved(real value)
        width: parent ? parent.width : 0
        Label {
            objectName: "parameterLabel"
            width: row.width
            text: row.label
            wrapMode: Text.Wrap
            color: AppColors.ink
        }
        Slider {
            objectName: "parameterSlider"
            width: row.width
            from: row.from
            to: row.to
            value: row.value
            onMoved: row.moved(value)
        }
    }

    Flickable {
        objectName: "filterList"
        anchors.fill: parent
        anchors.bottomMargin: applyButton.height + 32
        contentWidth: width
        contentHeight: list.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: list
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: qsTrId("imuChooseStyle")
                wrapMode: Text.Wrap
                color: AppColors.inkMuted
            }

            ButtonGroup { id: kinds }

            ImuFilterCard {
                kind: "plain"
                icon: "\u223F"
                title: qsTrId("imuPlain")
                description: qsTrId("imuPlainDesc")
                filter: choice
                group: kinds
            }
            ImuFilterCard {
                kind: "fusionAhrs"
                icon: "\u2211"
                title: qsTrId("imuFusionAhrs")
                description: qsTrId("imuFusionAhrsDesc")
                filter: choice
                group: kinds
                ParameterRow {
                    objectName: "gainRow"
                    label: qsTrId("imuGain") + ": " + choice.gain.toFixed(1)
                    value: choice.gain; from: 0.1; to: 1.0
                    onMoved: (value) => choice.gain = value
                }
                ParameterRow {
                    objectName: "gyroscopeRangeRow"
                    label: qsTrId("imuGyroRange") + ": " + choice.gyroscopeRange.toFixed(1)
                    value: choice.gyroscopeRange; from: 0; to: 2000
                    onMoved: (value) => choice.gyroscopeRange = value
                }
                ParameterRow {
                    objectName: "accelerationRejectionRow"
                    label: qsTrId("imuAccelRejection") + ": " + choice.accelerationRejection.toFixed(1)
                    value: choice.accelerationRejection; from: 0; to: 90
                    onMoved: (value) => choice.accelerationRejection = value
                }
                ParameterRow {
                    objectName: "magneticRejectionRow"
                    label: qsTrId("imuMagRejection") + ": " + choice.magneticRejection.toFixed(1)
                    value: choice.magneticRejection; from: 0; to: 90
                    onMoved: (value) => choice.magneticRejection = value
                }
            }
            ImuFilterCard {
                kind: "madgwick"
                icon: "\u03B2"
                title: qsTrId("imuMadgwick")
                description: qsTrId("imuMadgwickDesc")
                filter: choice
                group: kinds
                ParameterRow {
                    objectName: "betaRow"
                    label: S.fill(qsTrId("imuBeta"), [choice.beta.toFixed(3)])
                    value: choice.beta; from: 0.01; to: 0.2
                    onMoved: (value) => choice.beta = value
                }
            }
            ImuFilterCard {
                kind: "mahony"
                icon: "\u222B"
                title: qsTrId("imuMahony")
                description: qsTrId("imuMahonyDesc")
                filter: choice
                group: kinds
                ParameterRow {
                    objectName: "kpRow"
                    label: qsTrId("imuKp") + " " + choice.kp.toFixed(2)
                    value: choice.kp; from: 0.1; to: 2.0
                    onMoved: (value) => choice.kp = value
                }
                ParameterRow {
                    objectName: "kiRow"
                    label: qsTrId("imuKi") + " " + choice.ki.toFixed(3)
                    value: choice.ki; from: 0.0; to: 0.2
                    onMoved: (value) => choice.ki = value
                }
            }
        }
    }

    Button {
        id: applyButton
        objectName: "applyButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        text: "\u2713  " + qsTrId("actionApply")
        highlighted: true
        Material.accent: AppColors.violet600
        onClicked: {
            choice.apply()
            Router.pop()
        }
    }
}
