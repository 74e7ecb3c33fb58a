// The document/view framework: include this one header.
#pragma once

#include "object.h"
#include "cmdtarget.h"
#include "resources.h"
#include "wnd.h"
#include "winthread.h"
#include "dialog.h"
#include "winapp.h"
#include "archive.h"
#include "document.h"
#include "frame.h"
#include "bars.h"
#include "view.h"
#include "recentfiles.h"
#include "res/fwres.h"
