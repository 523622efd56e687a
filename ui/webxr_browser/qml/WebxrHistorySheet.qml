pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR.Common
import TarnXR.WebXR

// The browsing history as a bottom sheet: opens at 55 % of the height, drags between 35 % and
// 90 % without snapping and closes when dragged down to its minimum. Rows open their page,
// delete themselves or all go at once; the sheet never writes to the storage itself.
// `entries` holds objects with url, title and visitedAt. The owner answers `deleteEntry` with
// `replaceEntries(remaining)` once the storage has removed it.
Popup {
    id: sheet
    objectName: "webxrHistorySheet"

    property var entries: []
    property bool incognito: false
    // The time the visits are told against: when the sheet was made (tests give a fixed one).
    property date now: new Date()
    property var shownEntries: []
    property real fraction: 0.55
    readonly property real minFraction: 0.35
    readonly property real maxFraction: 0.9
    readonly property real sheetArea: parent ? parent.height : 0

    signal openUrl(string url)
    signal clearAll()
    signal deleteEntry(string url)

    function replaceEntries(remaining) {
        sheet.shownEntries = Array.from(remaining)
    }
    function clearAllEntries() {
        sheet.clearAll()
        sheet.shownEntries = []
    }

    Component.onCompleted: sheet.shownEntries = Array.from(sheet.entries)

    parent: Overlay.overlay
    modal: true
    // Dark like its surface, wherever it is shown.
    Material.theme: Material.Dark
    Material.accent: AppColors.primary
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    x: 0
    width: parent ? parent.width : 0
    height: sheet.sheetArea * sheet.fraction
    y: sheet.sheetArea - sheet.height
    padding: 0

    background: Rectangle {
        color: AppColors.surface
        radius: 16
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 16
            color: AppColors.surface
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "dragHandle"
            Layout.fillWidth: true
            implicitHeight: 20
            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 4
                radius: 2
                color: AppColors.outline
            }
            DragHandler {
                id: drag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startFraction: sheet.fraction
                onActiveChanged: {
                    if (drag.active) {
                        drag.startFraction = sheet.fraction
                    } else if (sheet.fraction <= sheet.minFraction) {
                        sheet.close()
                    }
                }
                onTranslationChanged: {
                    if (!drag.active || sheet.sheetArea <= 0) return
                    const wanted = drag.startFraction - drag.translation.y / sheet.sheetArea
                    sheet.fraction = Math.max(sheet.minFraction, Math.min(sheet.maxFraction, wanted))
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            spacing: 8
            Label { text: "\u25f7"; color: AppColors.primary; font.pixelSize: 20 }
            Label {
                Layout.fillWidth: true
                text: qsTrId("webxrHistoryTitle")
                color: AppColors.ink
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
            }
            Button {
                objectName: "clearAll"
                visible: !sheet.incognito && sheet.shownEntries.length > 0
                flat: true
                text: qsTrId("webxrHistoryClearAll")
                onClicked: sheet.clearAllEntries()
            }
            ToolButton {
                objectName: "closeSheet"
                text: "\u2715"
                onClicked: sheet.close()
            }
        }

        Label {
            objectName: "incognitoNotice"
            visible: sheet.incognito
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: qsTrId("webxrHistoryIncognitoNotice")
            color: AppColors.inkMuted
            wrapMode: Text.Wrap
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppColors.outline }

        Label {
            objectName: "emptyHistory"
            visible: sheet.shownEntries.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: sheet.incognito ? qsTrId("webxrHistoryEmptyIncognito") : qsTrId("webxrHistoryEmpty")
            color: AppColors.inkMuted
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "historyList"
            visible: sheet.shownEntries.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.shownEntries

            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                readonly property string title: Webxr.displayTitle(row.modelData.url, row.modelData.title || "")
                objectName: "historyRow" + row.index
                width: ListView.view.width
                onClicked: {
                    sheet.close()
                    sheet.openUrl(row.modelData.url)
                }

                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: AppColors.violet70050
                        Label {
                            objectName: "badge"
                            anchors.centerIn: parent
                            text: row.title === "" ? "?" : row.title.charAt(0).toUpperCase()
                            color: AppColors.ink
                            font.bold: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "rowTitle"
                            Layout.fillWidth: true
                            text: row.title
                            color: AppColors.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Label {
                            objectName: "rowSubtitle"
                            Layout.fillWidth: true
                            text: Webxr.displaySubtitle(row.modelData.url) + " \u00b7 "
                                  + Webxr.formatVisitedAt(row.modelData.visitedAt, sheet.now)
                            color: AppColors.inkMuted
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                    ToolButton {
                        objectName: "deleteEntry"
                        text: "\u2715"
                        onClicked: sheet.deleteEntry(row.modelData.url)
                    }
                }
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    visible: row.index < sheet.shownEntries.length - 1
                    color: AppColors.outline
                }
            }
        }
    }
}
