 select distinct l.id_tabela_pcp  
   from quelm_pcp.lote_entrada l  
 where 1 =1 
