/*
 * A function-local static translator, made once, lives until exit.
 */
#include "ArmedInterception.h"

#include <Pml/Phrasemill.h>

namespace pmlfuzz {

void KeepInterceptionArmed()
{
    static const Pml::TPhrasemill Resident(nullptr);
}

} // namespace pmlfuzz
