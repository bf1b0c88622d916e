#pragma once
// The push channel's three requests (see PushHub), which a device makes
// with its device token instead of the app's request signature:
//   POST push/v1/token      form `token` (optional, the one it has)
//                           -> {"status": true, "token": "..."}
//   POST push/v1/subscribe  form `token`, `topic` -> {"status": true}
//   GET  push/v1/stream     "Authorization: Bearer <token>", optionally
//                           "Last-Event-ID: <id>" -> text/event-stream
// A refusal is the server's usual JSON reply (`status` false, `code`,
// `message`): 400 for a malformed request, 401 for an unknown token.

#include "server/web/HttpsServer.h"
#include "server/web/PushHub.h"

namespace server::web {

HttpsReply pushTokenReply(PushHub& hub, const HttpsRequest& request);
HttpsReply pushSubscribeReply(PushHub& hub, const HttpsRequest& request);
HttpsReply pushStreamReply(PushHub& hub, const HttpsRequest& request);

}  // namespace server::web
