// The data the library's modules share, and the reset that puts every module
// variable of the layer back to its start value.
#include "device/zq_data.h"

ZQ_SHARED_DATA(ZQ_DATA_DEFINE)

void zq_reset_state(void)
{
    ZQ_SHARED_DATA(ZQ_DATA_RESET)
    zq_text_reset();
    put_reset();
    zqgr_reset();
    stop_reset();
    time_reset();
    cg_reset();
    coursor_reset();
    env_reset();
    buff_reset();
}
