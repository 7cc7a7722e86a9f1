// The DOS version the run-time library reports: DOS 6.20.
#include "platform/dos/dos.h"

namespace dos {

unsigned char _osmajor = 6;
unsigned char _osminor = 20;

}  // namespace dos
