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
    <name>ui::AppWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
</context>
</TS>
