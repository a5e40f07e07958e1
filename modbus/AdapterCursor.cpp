/*
 * Defines the one cursor that successive runs of AccessHandshake share.
 */
#include "modbus/AdapterCursor.h"

AdapterCursor g_adapterCursor;
