/*
 * Appends each requested preset to the list, in call order.
 */
#include "framework/RecordingHaptics.h"

namespace Orvanta::Playframe {

void RecordingHaptics::Play(HapticPreset preset) { played_.push_back(preset); }

}
