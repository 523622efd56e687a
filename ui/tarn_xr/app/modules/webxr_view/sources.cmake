# The WebXR screen: the glasses server's pose listener and play mode's pointer lock.
app_sources(SOURCES webxr_imu_udp_listener.cpp webxr_imu_udp_listener.h webxr_view_state.cpp
                    webxr_view_state.h x11_pointer_lock.cpp x11_pointer_lock.h
            QML_FILES WebXRView.qml)
# The pointer lock: XInput2's raw motion and the pointer's warp, on Qt's X connection.
target_link_libraries(app PRIVATE X11 Xi)
