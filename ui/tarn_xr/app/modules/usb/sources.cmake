# The USB device detection screen.
app_sources(SOURCES detect_usb_state.cpp detect_usb_state.h
            QML_FILES DetectUsbView.qml UsbDeviceCard.qml)
