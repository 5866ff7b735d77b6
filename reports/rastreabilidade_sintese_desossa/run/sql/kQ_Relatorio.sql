  SELECT
        v.sif,
        v.codigo_rastreabilidade,
        v.referencia_rastreabilidade,
        v.volume,
        v.peso,
        v.media_volume,
        replace(to_char(round(v.media_pecas,2),'fm90.90'),'.',',') media_pecas,
        v.data_producao,
        v.codigo_produto,
        v.descricao_produto,
        v.conservacao,
        v.habilitacao,
        v.tipo_processo,
        v.processo,
        v.Nome_Usuario ,
        v.quantidade,
        v.op,
        v.destino,
        decode(v.id_lote_separacao, null, '-', to_char(v.id_lote_separacao)) id_lote_separacao
 FROM (
        SELECT 'Serviço de Inspeção Federal - SIF '|| CASE WHEN (NOT (LP.SIF IS NULL)) AND (NOT (LP.LOCAL_PRODUCAO IS NULL)) THEN
                                 LP.SIF||' - '||LP.LOCAL_PRODUCAO
                         ELSE (EMP.SIF||' - '|| NVL(LP.LOCAL_PRODUCAO,(EMP.CIDADE || '-' || EMP.UF))) END sif,
             decode(i.rastreabilidade,'',QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I.codigo_empresa, NVL(LP.sif, EMP.SIF), NVL(I.DATA_ABATE, L.DATA_PRODUCAO)), QUELM_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(I.Codigo_Empresa, I.rastreabilidade)) codigo_rastreabilidade,
             round(SUM(L.quantidade), 2) quantidade,
             SUM(1) volume,
             SUM(L.peso) peso,
             (SUM(L.peso) / COUNT(1)) media_volume,
             (SUM(L.peso) / NULLIF(SUM(l.quantidade), 0)) media_pecas,
             f.referencia_rastreabilidade,
             L.data_producao data_producao,
             to_number(P.codigo_produto) codigo_produto,
             P.descricao descricao_produto,
             NVL(T.descricao, '-') conservacao,
             NVL(D.descricao, 'MI') habilitacao,
             nvl(d.prioridade,0) prioridade,
             LP.tipo_processo,
             decode(LP.tipo_processo,'M', 'Rastreabilidade - Síntese de Produção (Abate)'
                                    ,'D', 'Rastreabilidade - Síntese de Produção (Desossa)') processo,
             USER Nome_Usuario,
             tp.id_tabela_pcp op,
             nvl(PA.descricao, 'MERCADO INTERNO' ) destino,
             decode(:agrupa_lote_eua, 1, ls.id_lote_separacao, null) id_lote_separacao
       FROM quelm_pec.destino_abate D,
            quelm_ven.ordem_venda O,
            quelm_fis.pais PA,
            quelm_fis.empresa EMP,
            quelm_pcp.linha_producao LP,
            quelm_ven.tipo_conservacao T,
            quelm_ven.produto P,
            quelm_pcp.grupo g ,
            quelm_pcp.familia f ,
            quelm_pcp.item_tabela_pcp I,
            quelm_pcp.tabela_pcp tp,
            quelm_pcp.lote_entrada L,
            ( select ls.id_lote_separacao, pa.id_lote_entrada
               from quelm_pcp.producao_automatica pa,
                     quelm_pcp.pre_etiqueta pe,
                     quelm_pcp.lote_separacao ls
               where ls.id_lote_separacao = pe.id_lote_separacao
                 and pe.id_pre_etiqueta = pa.id_pre_etiqueta
             ) ls,
            (select numero id_tabela_pcp from quelm.clausula_in where chave = 1) filtroOP
      where ls.id_lote_entrada(+)  = l.id_lote_entrada
        and d.id_destino_abate(+)  = o.id_destino_abate
        and o.id_ordem_venda(+)    = i.id_ordem_venda
        AND o.pais_destino         = PA.id_pais(+)
        and emp.codigo_empresa     = lp.codigo_empresa
        and lp.id_linha_producao   = tp.id_linha_producao
        and t.id_tipo_conservacao  = p.id_tipo_conservacao
        AND g.id_familia           = f.id_familia
        and g.id_grupo             = p.id_grupo
        and p.sequencial_produto   = i.sequencial_produto
        and i.id_item_tabela_pcp   = l.id_item_tabela_pcp
        and i.id_tabela_pcp        = tp.id_tabela_pcp
        and tp.id_tabela_pcp       = l.id_tabela_pcp
        and tp.id_tabela_pcp     = filtroOP.id_Tabela_pcp
        AND LP.tipo_processo       = 'D'
        AND P.CODIGO_PRODUTO       = DECODE(:CODIGO_PRODUTO, 0, P.CODIGO_PRODUTO, :CODIGO_PRODUTO)
        and LP.id_linha_producao   = DECODE(:id_linha_producao, 0, LP.id_linha_producao, :id_linha_producao)
         AND (((:filtrar_data_producao = 1) and
               (L.data_producao BETWEEN :data_inicial AND :data_final)) or
               (:filtrar_data_producao = 0))
         AND (((:filtrar_data_abate = 1) and
               (L.Data_Abate BETWEEN :data_abate_inicial AND :data_abate_final)) or
               (:filtrar_data_abate = 0))
         and (((:filtrar_tipo_peca = 1) and
               (f.referencia_rastreabilidade in (select numero from quelm.clausula_in where chave = 2))) or
               (:filtrar_tipo_peca = 0))
         and (((:filtrar_destino = 1) and
               (nvl(d.sigla,'MI') in (select caracter from quelm.clausula_in where chave = 3))) or
               (:filtrar_destino = 0))
         AND L.Id_Item_Lote_Devolucao is null
         and l.id_item_recepcao_produto is null
         AND NOT EXISTS (SELECT 1 from quelm.clausula_in where chave = 4 and numero = tp.id_tabela_pcp)
      GROUP BY emp.sif,
               emp.cidade,
               emp.uf,
               lp.sif,
               lp.local_producao,
               LP.tipo_processo,
               L.data_producao,
               P.codigo_produto,
               P.descricao,
               NVL(T.descricao, '-'),
               NVL(D.descricao, 'MI'),
               nvl(d.prioridade,0),
               LP.sif,
               I.data_abate,
               i.rastreabilidade,
               tp.id_tabela_pcp,
               f.referencia_rastreabilidade,
               pa.descricao,
               I.codigo_empresa,
               decode(:agrupa_lote_eua, 1, ls.id_lote_separacao, null)
     UNION
       SELECT 'Serviço de Inspeção Federal - SIF '|| (EMP.SIF||' - '|| EMP.CIDADE || '-' || EMP.UF) sif,
             QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I.codigo_empresa, EMP.SIF, I.DATA_ABATE) codigo_rastreabilidade,
             0 quantidade,
             0 volume,
             0 peso,
             0 media_volume,
             0 media_pecas,
             f.referencia_rastreabilidade,
             i.data_producao data_producao,
             to_number(p.codigo_produto) codigo_produto,
             p.descricao descricao_produto,
             '-' conservacao,
             'MI' habilitacao,
             0 prioridade,
             '' tipo_processo,
             decode(LP.tipo_processo,'M', 'Rastreabilidade - Síntese de Produção (Abate)'
                                    ,'D', 'Rastreabilidade - Síntese de Produção (Desossa)') processo,
             USER Nome_Usuario,
             tp.id_tabela_pcp op,
             'MERCADO INTERNO' destino,
             null id_lote_separacao
          FROM quelm_pcp.tabela_pcp tp,
               quelm_pcp.item_tabela_pcp i,
               quelm_pcp.linha_producao LP,
               quelm_fis.empresa EMP,
               quelm_ven.produto P,
               quelm_pcp.grupo g ,
               quelm_pcp.familia f
         WHERE lp.codigo_empresa    = emp.codigo_empresa
           and lp.id_linha_producao = tp.id_linha_producao
           and emp.codigo_empresa   = lp.codigo_empresa
           and g.id_familia         = f.id_familia
           and g.id_grupo           = p.id_grupo
           and p.sequencial_produto = i.sequencial_produto
           and i.id_tabela_pcp      = tp.id_tabela_pcp
           AND EXISTS (SELECT 1 from quelm.clausula_in where chave = 4 and numero = tp.id_tabela_pcp)
  ) V
ORDER BY v.op,
         v.data_producao,
         v.prioridade,
         v.habilitacao,
         v.id_lote_separacao,
         v.destino,
         v.codigo_produto
