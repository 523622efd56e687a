# The IMU filter choice of a running engine.
app_sources(SOURCES imu_filter_choice.cpp imu_filter_choice.h imu_filter_state.cpp
                    imu_filter_state.h
            QML_FILES ImuFilterSelectionView.qml ImuFilterCard.qml)
