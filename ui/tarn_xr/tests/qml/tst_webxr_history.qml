pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import TarnXR
import TarnXR.WebXR

// The history sheet on fixed entries and a fixed clock: rows, relative times, deleting,
// clearing, incognito, dragging; screenshots in English and German.
ThemedRoot {
    id: root
    width: 1280
    height: 720

    readonly property date now: new Date(2025, 2, 14, 12, 0, 0)
    function ago(seconds) { return new Date(root.now.getTime() - seconds * 1000) }
    function fixture() {
        return [
            { url: "https://example.com/docs/page?q=1#top", title: "Example Docs", visitedAt: root.ago(59) },
            { url: "https://news.example.org/", title: "New tab", visitedAt: root.ago(59 * 60) },
            { url: "about:blank", title: "", visitedAt: root.ago(23 * 3600) },
            { url: "https://wiki.example.net/Stereo", title: "stereo viewing", visitedAt: root.ago(6 * 86400) },
            { url: "https://old.example.com/", title: "Old page", visitedAt: root.ago(7 * 86400) }
        ]
    }

    Component {
        id: sheetComponent
        WebxrHistorySheet { now: root.now }
    }

    SignalSpy { id: openSpy; signalName: "openUrl" }
    SignalSpy { id: clearSpy; signalName: "clearAll" }
    SignalSpy { id: deleteSpy; signalName: "deleteEntry" }

    TestCase {
        name: "WebxrHistorySheet"
        when: windowShown

        function cleanup() {
            LanguageSwitch.select("en")
            openSpy.clear(); clearSpy.clear(); deleteSpy.clear()
        }

        function show(entries, incognito) {
            const sheet = createTemporaryObject(sheetComponent, root, { entries: entries, incognito: incognito })
            openSpy.target = sheet; clearSpy.target = sheet; deleteSpy.target = sheet
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }
        function row(sheet, index) {
            const found = findChild(sheet.contentItem, "historyRow" + index)
            verify(found !== null, "row " + index)
            return found
        }
        function texts(item) {
            return [findChild(item, "badge").text, findChild(item, "rowTitle").text,
                    findChild(item, "rowSubtitle").text]
        }

        function test_rows_show_badges_titles_and_relative_times() {
            const sheet = show(root.fixture(), false)
            compare(sheet.height, root.height * 0.55)
            compare(texts(row(sheet, 0)), ["E", "Example Docs", "example.com/docs/page \u00b7 Just now"])
            compare(texts(row(sheet, 1)), ["N", "news.example.org", "news.example.org \u00b7 59m ago"])
            compare(texts(row(sheet, 2)), ["A", "about:blank", "about:blank \u00b7 23h ago"])
            compare(texts(row(sheet, 3)), ["S", "stereo viewing", "wiki.example.net/Stereo \u00b7 6d ago"])
            compare(texts(row(sheet, 4)), ["O", "Old page", "old.example.com \u00b7 2025-03-07"])
            verify(findChild(sheet.contentItem, "clearAll").visible)
            verify(!findChild(sheet.contentItem, "incognitoNotice").visible)
            wait(50)
            grabImage(sheet.contentItem.parent).save("webxr_history_sheet_en.png")
        }

        function test_german_texts_fit() {
            LanguageSwitch.select("de")
            const sheet = show(root.fixture(), true)
            compare(findChild(row(sheet, 1), "rowSubtitle").text, "news.example.org \u00b7 vor 59 Min.")
            wait(50)
            grabImage(sheet.contentItem.parent).save("webxr_history_sheet_de.png")
        }

        function test_incognito_lists_without_clear_all_and_shows_the_notice() {
            const sheet = show(root.fixture(), true)
            verify(!findChild(sheet.contentItem, "clearAll").visible)
            const notice = findChild(sheet.contentItem, "incognitoNotice")
            verify(notice.visible)
            compare(notice.text, "History is not saved while incognito mode is on.")
            mouseClick(findChild(row(sheet, 0), "deleteEntry"))
            compare(deleteSpy.count, 1)
            compare(deleteSpy.signalArguments[0][0], "https://example.com/docs/page?q=1#top")
        }

        function test_empty_texts() {
            let sheet = show([], false)
            compare(findChild(sheet.contentItem, "emptyHistory").text, "No browsing history yet")
            verify(!findChild(sheet.contentItem, "clearAll").visible)
            sheet.close()
            sheet = show([], true)
            compare(findChild(sheet.contentItem, "emptyHistory").text, "No saved history in incognito")
        }

        function test_delete_waits_for_the_remaining_entries() {
            const entries = root.fixture()
            const sheet = show(entries, false)
            mouseClick(findChild(row(sheet, 1), "deleteEntry"))
            compare(deleteSpy.signalArguments[0][0], "https://news.example.org/")
            compare(sheet.shownEntries.length, 5)
            sheet.replaceEntries(entries.filter(e => e.url !== "https://news.example.org/"))
            compare(sheet.shownEntries.length, 4)
            tryVerify(() => findChild(sheet.contentItem, "historyRow3") !== null)
            compare(findChild(row(sheet, 1), "rowTitle").text, "about:blank")
        }

        function test_clear_all_empties_the_list_at_once() {
            const sheet = show(root.fixture(), false)
            mouseClick(findChild(sheet.contentItem, "clearAll"))
            compare(clearSpy.count, 1)
            compare(sheet.shownEntries.length, 0)
            verify(findChild(sheet.contentItem, "emptyHistory").visible)
        }

        function test_tapping_a_row_closes_then_opens_its_page() {
            const sheet = show(root.fixture(), false)
            mouseClick(row(sheet, 3))
            compare(openSpy.count, 1)
            compare(openSpy.signalArguments[0][0], "https://wiki.example.net/Stereo")
            tryCompare(sheet, "visible", false)
        }

        function test_drag_stays_between_35_and_90_percent_and_closes_at_the_bottom() {
            const sheet = show(root.fixture(), false)
            const handle = findChild(sheet.contentItem, "dragHandle")
            mouseDrag(handle, handle.width / 2, handle.height / 2, 0, -600)
            compare(sheet.fraction, 0.9)
            verify(sheet.opened)
            mouseDrag(handle, handle.width / 2, handle.height / 2, 0, 150)
            verify(sheet.fraction < 0.9 && sheet.fraction > 0.35)
            verify(sheet.opened)
            mouseDrag(handle, handle.width / 2, handle.height / 2, 0, 700)
            compare(sheet.fraction, 0.35)
            tryCompare(sheet, "visible", false)
        }
    }
}
