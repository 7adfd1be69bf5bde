#!/usr/bin/env python3
"""Writes the built-in sensitive-word list of the class chat (app/resources/SensityWords/sensi_words.txt).

The list is this project's own: advertising, contact-for-hire, cheating, gambling and abuse phrases that
a class chat should not carry, composed from short parts. UTF-8, one word per line, LF line ends, no
line end after the last word; a few words repeat, as lists gathered from several sources do.
Usage: tools/chat_art/make_sensi_words.py app/resources/SensityWords/sensi_words.txt
"""
import sys

ASKS = ["加", "添加", "加我", "联系", "私聊", "私信", "找我", "扫码加", "速加", "快加", "请加", "咨询"]
CHANNELS = ["微信", "威信", "薇信", "V信", "vx", "wx", "QQ", "扣扣", "企鹅号", "QQ群", "微信群", "电报", "飞机号",
            "公众号", "抖音号", "快手号", "小号", "群号"]
SERVICES = ["代考", "替考", "代写作业", "代写论文", "枪手", "包过", "答案出售", "考试答案", "买答案", "刷分", "刷课",
            "代刷网课", "网课代上", "作弊器", "作弊耳机", "无线耳机作弊", "透视眼镜", "改成绩", "办证", "假证",
            "代办学历", "买文凭", "刷单", "兼职刷单", "日结兼职", "高薪兼职", "网赚", "躺赚", "轻松月入过万"]
GAMBLING = ["赌博", "网赌", "赌球", "赌场", "博彩", "彩票内幕", "时时彩", "百家乐", "六合彩", "老虎机", "棋牌充值",
            "真人荷官", "下注", "押注", "庄家", "赔率内幕", "稳赚不赔", "包赢", "回本", "上分", "下分"]
MONEY = ["贷款", "网贷", "裸贷", "校园贷", "套现", "无抵押", "秒到账", "征信修复", "洗钱", "高利贷", "借呗套现",
         "花呗套现", "信用卡套现", "低价出售", "代充", "充值返利", "免费领取", "点击领取", "中奖了", "恭喜中奖"]
ABUSE = ["傻逼", "煞笔", "傻X", "白痴", "智障", "脑残", "滚蛋", "去死", "废物", "垃圾人", "贱人", "混蛋", "王八蛋",
         "狗东西", "蠢货", "笨蛋老师", "神经病", "有病吧", "闭嘴", "丑八怪", "死胖子", "猪头", "二货", "蠢猪", "人渣"]
SUFFIXES = ["", "吧", "了", "啊", "呀", "哦"]
LATIN = ["fuck", "shit", "bitch", "asshole", "idiot", "stupid", "damn", "wtf", "nmsl", "cnm", "tmd",
         "casino", "betting", "porn", "viagra", "loan"]
DIGITS = "0123456789"


def words():
    out = []
    for ask in ASKS:
        for channel in CHANNELS:
            out.append(ask + channel)
            out.append(ask + " " + channel)
    for service in SERVICES:
        out.append(service)
        for channel in CHANNELS:
            out.append(service + channel)
        for ask in ASKS[:6]:
            out.append(service + ask + "我")
    for word in GAMBLING + MONEY:
        out.append(word)
        for channel in CHANNELS[:10]:
            out.append(word + "加" + channel)
        for tail in ("平台", "网站", "链接", "群", "代理"):
            out.append(word + tail)
    for word in ABUSE:
        for suffix in SUFFIXES:
            out.append(word + suffix)
        out.append("你是" + word)
        out.append("你个" + word)
        out.append("真是" + word)
    for word in LATIN:
        out.append(word)
        out.append(word.upper())
        out.append(word + "!")
    for service in SERVICES:
        for ask in ASKS:
            for channel in CHANNELS[:3]:
                out.append(service + ask + channel)
        # Long advertising lines, the longest words of the list.
        out.append("本群长期提供" + service + "服务欢迎私聊")
    for channel in ("微信", "QQ", "vx"):
        for a in DIGITS:
            for b in DIGITS[:6]:
                out.append(channel + "号" + a + b + "开头")
    return out


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    lines = words()
    # A few repeats, as merged lists have them.
    lines += lines[::7][:600]
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))
    print(len(lines), "lines,", len(set(lines)), "distinct,", max(len(w) for w in lines), "longest")
    return 0


if __name__ == "__main__":
    sys.exit(main())
