#pragma once

namespace Lyn {

// What an SMS code is asked for, sent as "biz_type".
enum GetMsgCodeBizType : int {
    LoginBizType = 0,          // a login by SMS code
    ResetPasswordBizType = 1,  // a password reset
};

}  // namespace Lyn
