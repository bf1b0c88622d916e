#pragma once
// Every record of the servers' replies, for callers that use many of them.

#include "session/model/AccountRecords.h"
#include "session/model/AdRecords.h"
#include "session/model/KycRecords.h"
#include "session/model/MatchRecords.h"
#include "session/model/Responce.h"
#include "session/model/StoreRecords.h"
#include "session/model/WebRecords.h"
#include "session/model/WithdrawModel.h"
