<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and leave.</source>
        <translation>显示本帮助后退出。</translation>
    </message>
    <message>
        <source>Show the version and leave.</source>
        <translation>显示版本后退出。</translation>
    </message>
    <message>
        <source>Device that Com1 opens (default %1).</source>
        <translation>Com1 打开的设备（默认 %1）。</translation>
    </message>
    <message>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Device that Com2 opens (default %1).</source>
        <translation>Com2 打开的设备（默认 %1）。</translation>
    </message>
    <message>
        <source>Put a simulated device at address 1 on Com1 and start polling it.</source>
        <translation>在 Com1 上地址 1 处放置一台模拟设备，并开始轮询。</translation>
    </message>
    <message>
        <source>Polls one Modbus RTU device for its status registers 0 to 4.</source>
        <translation>轮询一台 Modbus RTU 设备的状态寄存器 0 至 4。</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>多余的参数 %1</translation>
    </message>
    <message>
        <source>--demo puts the simulated device on Com1; drop --com1</source>
        <translation>--demo 把模拟设备放在 Com1 上；请去掉 --com1</translation>
    </message>
</context>
<context>
    <name>DisplayCheck</name>
    <message>
        <source>no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session</source>
        <translation>没有可显示窗口的显示器（DISPLAY 和 WAYLAND_DISPLAY 均未设置）；请在桌面会话中启动</translation>
    </message>
    <message>
        <source>cannot connect to the X display &quot;%1&quot; (is the X server running, or has the ssh -X connection ended?)</source>
        <translation>无法连接 X 显示器“%1”（X 服务器是否在运行，或者 ssh -X 连接已经断开？）</translation>
    </message>
    <message>
        <source>the X display &quot;%1&quot; does not answer</source>
        <translation>X 显示器“%1”没有应答</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Try &apos;ardelvane --help&apos;.</source>
        <translation>请运行“ardelvane --help”查看用法。</translation>
    </message>
</context>
<context>
    <name>exchange::ExchangeOutcome</name>
    <message>
        <source>OK</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>OK, %1 ms</source>
        <translation>正常，%1 毫秒</translation>
    </message>
    <message>
        <source>%1, %2 extra bytes</source>
        <translation>%1，多余 %2 字节</translation>
    </message>
    <message>
        <source>%1, 1 extra byte</source>
        <translation>%1，多余 1 字节</translation>
    </message>
    <message>
        <source>No reply</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>CRC error</source>
        <translation>CRC 校验错误</translation>
    </message>
    <message>
        <source>Exception %1: %2</source>
        <translation>异常 %1：%2</translation>
    </message>
    <message>
        <source>Exception %1</source>
        <translation>异常 %1</translation>
    </message>
    <message>
        <source>Reply from address %1</source>
        <translation>来自地址 %1 的应答</translation>
    </message>
    <message>
        <source>Wrong function %1</source>
        <translation>功能码错误 %1</translation>
    </message>
    <message>
        <source>Wrong byte count %1</source>
        <translation>字节数错误 %1</translation>
    </message>
    <message>
        <source>Too short: %1 bytes</source>
        <translation>过短：%1 字节</translation>
    </message>
    <message>
        <source>Too short: 1 byte</source>
        <translation>过短：1 字节</translation>
    </message>
    <message>
        <source>Port lost</source>
        <translation>串口丢失</translation>
    </message>
    <message>
        <source>Request not written</source>
        <translation>请求未发出</translation>
    </message>
    <message>
        <source>illegal function</source>
        <translation>非法功能</translation>
    </message>
    <message>
        <source>illegal data address</source>
        <translation>非法数据地址</translation>
    </message>
    <message>
        <source>illegal data value</source>
        <translation>非法数据值</translation>
    </message>
    <message>
        <source>server device failure</source>
        <translation>从站设备故障</translation>
    </message>
    <message>
        <source>acknowledge</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>server device busy</source>
        <translation>从站设备忙</translation>
    </message>
    <message>
        <source>gateway path unavailable</source>
        <translation>网关路径不可用</translation>
    </message>
    <message>
        <source>gateway target device failed to respond</source>
        <translation>网关目标设备无响应</translation>
    </message>
</context>
<context>
    <name>ui::AppWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
</context>
<context>
    <name>ui::LinkStatus</name>
    <message>
        <source>Sent %1 · OK %2 · Errors %3 · No reply %4</source>
        <translation>发送 %1 · 正常 %2 · 错误 %3 · 无应答 %4</translation>
    </message>
    <message>
        <source>min %1 / mean %2 / max %3 ms</source>
        <translation>最小 %1 / 平均 %2 / 最大 %3 毫秒</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分钟</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 小时</translation>
    </message>
    <message>
        <source>Readings are from %1 (%2 ago)</source>
        <translation>读数来自 %1（%2前）</translation>
    </message>
    <message>
        <source>Requests written: %1
Good replies: %2
No reply: %3
CRC errors: %4
Exceptions: %5
From another address: %6
Wrong function: %7
Wrong byte count: %8
Too short: %9
Port lost: %10
Not written: %11</source>
        <translation>已发送请求：%1
正常应答：%2
无应答：%3
CRC 错误：%4
异常应答：%5
来自其他地址：%6
功能码错误：%7
字节数错误：%8
过短：%9
串口丢失：%10
未发出：%11</translation>
    </message>
    <message>
        <source>Reset statistics</source>
        <translation>重置统计</translation>
    </message>
</context>
</TS>
