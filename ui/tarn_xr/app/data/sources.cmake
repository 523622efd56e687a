# The screens' list, the capabilities, the images of the QML module, and the files the program
# keeps beside it.
app_sources(SOURCES capabilities.h screens.cpp screens.h RESOURCES tray_icon.png coffee.png)

# The public half of the update key pair; the private half never leaves the release machine.
set(update_key ${CMAKE_CURRENT_LIST_DIR}/DSAPUB.pem)
set_source_files_properties(${update_key} PROPERTIES QT_RESOURCE_ALIAS DSAPUB)
qt_add_resources(app update_key PREFIX / FILES ${update_key})

# Our USB device rules beside the program: <program folder>/lib/udev/.
set(udev_rules ${CMAKE_CURRENT_LIST_DIR}/udev/70-tarnxr-drivers.rules)
configure_file(${udev_rules} ${CMAKE_BINARY_DIR}/runner/lib/udev/70-tarnxr-drivers.rules COPYONLY)
# The virtual game pad's "driver installer": a uaccess rule for /dev/uinput, through pkexec.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/virtual_gamepad_driver/install_uinput_rule
     DESTINATION ${CMAKE_BINARY_DIR}/runner/virtual_gamepad_driver)
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)
