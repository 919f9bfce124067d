lentix_ui_library(reading
  reading/PictureButton.cpp
  reading/OwnerDrawList.cpp
  reading/Unit5.cpp
  reading/Unit6.cpp
  DEPS lentix_ui_app)
