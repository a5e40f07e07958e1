// What every program of ours does before it opens anything.
#pragma once

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed. Started with `>&-`, a
// program would otherwise get descriptor 1 for its first socket or file, and every line it
// prints would go there.
void OpenStandardDescriptors();

// A PCS that drops its connection makes the next send fail with EPIPE; without this the
// signal that comes with it would end the program before it could say what happened.
void IgnoreBrokenPipes();
