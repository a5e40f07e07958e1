/*
 * Holds the single definition of the list declared in the header.
 */
#include "server/MessageList.h"

CListBox g_listMessages;
