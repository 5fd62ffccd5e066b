// The first translator of a module arms the interception of its string
// loads and the destruction of the last one disarms it, each time walking
// every import of every loaded module: more work than a whole run of a
// parser. A translator that lives as long as the process keeps the
// interception armed once, so each run pays only for what it tests.
#pragma once

namespace pmlfuzz {

// Makes that translator on the first call; later calls do nothing.
void KeepInterceptionArmed();

} // namespace pmlfuzz
