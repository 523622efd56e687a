# Writes OUTPUT: a C++ source embedding PALM and LANDMARK with .incbin. The files' digests are
# part of the source, so a changed weight file always recompiles it (the compiler cache too).
file(SHA256 ${PALM} palm_digest)
file(SHA256 ${LANDMARK} landmark_digest)
file(WRITE ${OUTPUT} "// palm ${palm_digest}
// landmark ${landmark_digest}
#include \"hand_detection/network_loading.h\"

asm(R\"(
  .pushsection .rodata
  .balign 256
  .globl hand_detection_palm_weightpack, hand_detection_palm_weightpack_end
  .hidden hand_detection_palm_weightpack, hand_detection_palm_weightpack_end
hand_detection_palm_weightpack:
  .incbin \"${PALM}\"
hand_detection_palm_weightpack_end:
  .balign 256
  .globl hand_detection_landmark_weightpack, hand_detection_landmark_weightpack_end
  .hidden hand_detection_landmark_weightpack, hand_detection_landmark_weightpack_end
hand_detection_landmark_weightpack:
  .incbin \"${LANDMARK}\"
hand_detection_landmark_weightpack_end:
  .popsection
)\");

extern \"C\" const std::byte hand_detection_palm_weightpack[], hand_detection_palm_weightpack_end[];
extern \"C\" const std::byte hand_detection_landmark_weightpack[], hand_detection_landmark_weightpack_end[];

namespace hand_detection {

std::span<const std::byte> embedded_palm_weights() {
  return {hand_detection_palm_weightpack, hand_detection_palm_weightpack_end};
}

std::span<const std::byte> embedded_landmark_weights() {
  return {hand_detection_landmark_weightpack, hand_detection_landmark_weightpack_end};
}

}  // namespace hand_detection
")
