// The DOS version the run-time library reports: DOS 6.20.
#include "platform/dos/dos.h"

namespace dos {

const unsigned char _osmajor = 6;
const unsigned char _osminor = 20;

}  // namespace dos
